// Fills a page's login form: the password field, and the text or e-mail field before it
// for the user name. The values are set the way typing sets them, and the input and change
// events that pages listen for are fired, so that scripts on the page see the values.
function autoFillUserNameAndPasswordOnPageLoad(userName, password) {
    "use strict";

    function isShown(field) {
        if (field.type === "hidden" || field.hidden)
            return false;
        var style = window.getComputedStyle(field);
        return style.display !== "none" && style.visibility !== "hidden"
            && field.getClientRects().length > 0;
    }

    function isUsable(field) {
        return !field.disabled && !field.readOnly && isShown(field);
    }

    function isNameField(field) {
        var type = (field.getAttribute("type") || "text").toLowerCase();
        return type === "text" || type === "email";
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
        for (var i = 0; i < inputs.length && !passwordField; i++) {
            if (inputs[i].type === "password" && isUsable(inputs[i]))
                passwordField = inputs[i];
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

    if (document.readyState === "complete")
        return fill();
    window.addEventListener("load", fill, { once: true });
    return false;
}
