// Fills a page's login form: a shown password field, and the text or e-mail field before it
// for the user name. The values are set the way typing sets them, and the input and change
// events that pages listen for are fired, so that scripts on the page see the values.
//
// The fill runs once the document is ready, without waiting for its images. A page that has
// no login form by then (one that its scripts build or reveal later) is watched for a few
// seconds, and its form is filled as soon as it shows. Either way a page is filled at most
// once, and only while it is still the page the call was made in.
function autoFillUserNameAndPasswordOnPageLoad(userName, password) {
    "use strict";

    var watchMilliseconds = 10000;
    var origin = location.origin;

    function isShown(field) {
        if (field.type === "hidden" || field.hidden)
            return false;
        if (typeof field.checkVisibility === "function"
            && !field.checkVisibility({ checkOpacity: true, checkVisibilityCSS: true }))
            return false;
        var style = window.getComputedStyle(field);
        if (style.display === "none" || style.visibility !== "visible")
            return false;
        // Not a field shrunk to nothing or moved off the page, where the user cannot see
        // what it is given.
        var box = field.getBoundingClientRect();
        return box.width > 0 && box.height > 0
            && box.right + window.scrollX > 0 && box.bottom + window.scrollY > 0;
    }

    function isUsable(field) {
        return !field.disabled && !field.readOnly && isShown(field);
    }

    function isNameField(field) {
        var type = (field.getAttribute("type") || "text").toLowerCase();
        return type === "text" || type === "email";
    }

    // How well a password field fits a sign-in: one marked for the current password first,
    // then an unmarked one, and one marked for a new password (a sign-up or change form)
    // last.
    function signInRank(field) {
        var hints = (field.getAttribute("autocomplete") || "").toLowerCase().split(/\s+/);
        if (hints.indexOf("current-password") >= 0)
            return 0;
        return hints.indexOf("new-password") >= 0 ? 2 : 1;
    }

    function setValue(field, value) {
        // The prototype's setter, so that pages that wrap the value property notice.
        var setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
        setter.call(field, value);
        field.dispatchEvent(new Event("input", { bubbles: true }));
        field.dispatchEvent(new Event("change", { bubbles: true }));
    }

    function fill() {
        var inputs = Array.prototype.slice.call(document.querySelectorAll("input"));
        var passwordField = null;
        for (var i = 0; i < inputs.length; i++) {
            var field = inputs[i];
            if (field.type === "password" && isUsable(field)
                && (!passwordField || signInRank(field) < signInRank(passwordField)))
                passwordField = field;
        }
        if (!passwordField)
            return false;

        // The user name is the last text or e-mail field before the password field, in its
        // form when it has one.
        var candidates = passwordField.form
            ? Array.prototype.slice.call(passwordField.form.querySelectorAll("input"))
            : inputs;
        var nameField = null;
        for (var j = candidates.indexOf(passwordField) - 1; j >= 0 && !nameField; j--) {
            if (isNameField(candidates[j]) && isUsable(candidates[j]))
                nameField = candidates[j];
        }

        if (nameField)
            setValue(nameField, userName);
        setValue(passwordField, password);
        return true;
    }

    var finished = false;
    var observer = null;
    var timer = 0;
    var retryPending = false;

    // Ends the watch; the values are then no longer held by the page.
    function finish() {
        finished = true;
        if (observer)
            observer.disconnect();
        observer = null;
        clearTimeout(timer);
        userName = password = "";
    }

    function attempt() {
        retryPending = false;
        if (finished)
            return false;
        if (location.origin !== origin) {
            finish();
            return false;
        }
        if (!fill())
            return false;
        finish();
        return true;
    }

    // Changes come in bursts while a page builds itself: one try per burst.
    function attemptSoon() {
        if (!retryPending && !finished) {
            retryPending = true;
            setTimeout(attempt, 50);
        }
    }

    function start() {
        if (attempt() || finished)
            return true;
        observer = new MutationObserver(attemptSoon);
        observer.observe(document, {
            childList: true, subtree: true, attributes: true,
            attributeFilter: ["type", "style", "class", "hidden", "disabled", "readonly"]
        });
        timer = setTimeout(finish, watchMilliseconds);
        return false;
    }

    if (document.readyState !== "loading")
        return start();
    document.addEventListener("DOMContentLoaded", start, { once: true });
    return false;
}
