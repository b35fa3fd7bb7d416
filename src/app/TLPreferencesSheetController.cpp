/*
 * Moves the preferences between the stored TLAppPrefs and the controls of one sheet. Opening
 * builds the window if needed and copies the stored values into the controls; edits then live only
 * in the controls until the sheet closes. Both closing buttons take the same path: save
 * everything, end the sheet, tell the delegate which button it was. There is no way out that
 * discards edits.
 */
#include "app/TLPreferencesSheetController.h"

#include "app/TLAppPrefs.h"
#include "app/TLPreferencesSheetDelegate.h"
#include "app/TLSheetWindow.h"
#include "platform/core/L10n.h"
#include "ui_Preferences.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QSlider>

TLPreferencesSheetController *TLPreferencesSheetController::sheetControllerForParent(QWidget *parent)
{
    return new TLPreferencesSheetController(parent);
}

TLPreferencesSheetController::TLPreferencesSheetController(QWidget *parent)
    : TLSheetController(parent)
{
}

// Searches the table for an exact match: 15 minutes gives position 3, while 10 is not in the table
// and gives 0, the same as never.
int TLPreferencesSheetController::sliderPositionForTimeout(unsigned minutes)
{
    for (size_t i = 0; i < kAutolockSliderTimeoutMappings.size(); ++i)
        if (kAutolockSliderTimeoutMappings[i] == minutes)
            return int(i);
    return 0;
}

unsigned TLPreferencesSheetController::timeoutForSliderPosition(int position)
{
    if (position < 0 || size_t(position) >= kAutolockSliderTimeoutMappings.size())
        return 0;
    return kAutolockSliderTimeoutMappings[size_t(position)];
}

void TLPreferencesSheetController::setUpWindow(TLSheetWindow *window)
{
    Ui::Preferences form;
    loadInterface(form, window);
    _autolockTimeoutSlider = form.autolockTimeoutSlider;
    _visualEffectsQualitySlider = form.visualEffectsQualitySlider;
    _dimMainWindowButton = form.dimMainWindowButton;
    _vaultThemePopUpButton = form.vaultThemePopUpButton;
    _notifyOnNewVersionButton = form.notifyOnNewVersionButton;
    // One position per table entry, 0 to 5. The range must be set before loadValues() runs, since
    // a slider clamps its value to its range.
    _autolockTimeoutSlider->setRange(0, int(kAutolockSliderTimeoutMappings.size()) - 1);
    // Each slider names its setting beside it.
    QLabel *autolockValue = form.autolockValueLabel;
    // Captures the label pointer by value: `form` is gone when this function returns, but the
    // connection lives on.
    const auto showTimeout = [autolockValue](int position) {
        const unsigned minutes = timeoutForSliderPosition(position);
        autolockValue->setText(minutes == 0 ? L10n::localized(QStringLiteral("Never"))
                                            : L10n::localizedFormat(QStringLiteral("%u minutes"), minutes));
    };
    connect(_autolockTimeoutSlider, &QSlider::valueChanged, this, showTimeout);
    // valueChanged is sent only when the value changes, so the starting text has to be written by
    // hand.
    showTimeout(_autolockTimeoutSlider->value());
    QLabel *effectsValue = form.effectsValueLabel;
    const auto showLevel = [effectsValue](int level) {
        effectsValue->setText(L10n::localized(level <= 0   ? QStringLiteral("Off")
                                              : level == 1 ? QStringLiteral("Normal")
                                                           : QStringLiteral("Full")));
    };
    connect(_visualEffectsQualitySlider, &QSlider::valueChanged, this, showLevel);
    showLevel(_visualEffectsQualitySlider->value());
    connect(form.closeButton, &QAbstractButton::clicked, this, [this] { closeButtonClick(); });
    connect(form.changePasswordButton, &QAbstractButton::clicked, this,
            [this] { changeDBPasswordClick(); });
    connect(form.resetWarningsButton, &QAbstractButton::clicked, this,
            [this] { resetWarningsClick(); });
}

// Null until setUpWindow() has run.
QWidget *TLPreferencesSheetController::initialFirstResponder() const { return _autolockTimeoutSlider; }

void TLPreferencesSheetController::openSheet()
{
    // A second call while the sheet is open must not reload the controls, which would drop the
    // user's edits.
    if (isSheetOpen())
        return;
    // The controls must exist before loadValues(), which uses their pointers unchecked.
    sheetWindow();
    loadValues();
    beginSheet();
}

void TLPreferencesSheetController::loadValues()
{
    const TLAppPrefs &prefs = TLAppPrefs::defaultPrefs();
    _autolockTimeoutSlider->setValue(sliderPositionForTimeout(prefs.autolockTimeoutInMinutes()));
    _visualEffectsQualitySlider->setValue(prefs.visualEffectsQualityLevel());
    _dimMainWindowButton->setChecked(prefs.dimMainWindow());
    // Any theme but 0 draws the light look, so a stored value without an item of its own
    // shows as the light item.
    const int theme = prefs.vaultTheme();
    const int lastTheme = _vaultThemePopUpButton->count() - 1;
    // With two items lastTheme is 1: a stored 0 selects item 0, while 7 or -1 selects item 1.
    _vaultThemePopUpButton->setCurrentIndex(theme >= 0 && theme <= lastTheme ? theme : lastTheme);
    _notifyOnNewVersionButton->setChecked(prefs.notifyOnNewVersion());
}

void TLPreferencesSheetController::saveValues()
{
    TLAppPrefs &prefs = TLAppPrefs::defaultPrefs();
    prefs.setAutolockTimeoutInMinutes(timeoutForSliderPosition(_autolockTimeoutSlider->value()));
    prefs.setVisualEffectsQualityLevel(_visualEffectsQualitySlider->value());
    prefs.setDimMainWindow(_dimMainWindowButton->isChecked());
    // The item's index is stored as the theme number, so the order of the pop-up's items matters.
    prefs.setVaultTheme(_vaultThemePopUpButton->currentIndex());
    prefs.setNotifyOnNewVersion(_notifyOnNewVersionButton->isChecked());
    prefs.save();
}

void TLPreferencesSheetController::closeWithButton(int button)
{
    // A repeated close neither saves nor notifies the delegate again.
    if (!isSheetOpen())
        return;
    // Saved before the delegate is called, so that it already finds the new values in the
    // preferences.
    saveValues();
    // Ends with 1 for either button; only the delegate learns which one was clicked.
    endSheet(1);
    if (_delegate)
        _delegate->preferencesSheetDidClose(*this, button);
}

void TLPreferencesSheetController::closeButtonClick() { closeWithButton(0); }

void TLPreferencesSheetController::changeDBPasswordClick() { closeWithButton(1); }

void TLPreferencesSheetController::resetWarningsClick()
{
    // Acts at once, without waiting for saveValues(), and leaves the sheet open.
    TLAppPrefs::defaultPrefs().setAllAlertsEnabled(true);
}
