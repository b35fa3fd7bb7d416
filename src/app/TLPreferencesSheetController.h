#pragma once

#include "app/TLSheetController.h"

#include <array>

class QAbstractButton;
class QComboBox;
class QSlider;
class TLPreferencesSheetDelegate;

// The Preferences sheet: the lock timer, the visual effects level, dimming, the theme and
// the update check, a button that turns every confirmation alert back on and one that starts
// a master-password change. Unlike the other sheets it is made once and kept for the run.
// Interface file "Preferences".
class TLPreferencesSheetController : public TLSheetController
{
    Q_OBJECT
public:
    // Slider position to lock-timer minutes; position 0 is never.
    static constexpr std::array<unsigned, 6> kAutolockSliderTimeoutMappings = {0, 3, 5, 15, 30, 60};

    static TLPreferencesSheetController *sheetControllerForParent(QWidget *parent);

    TLPreferencesSheetDelegate *delegate() const { return _delegate; }
    void setDelegate(TLPreferencesSheetDelegate *delegate) { _delegate = delegate; }

    // Loads the stored values into the controls and begins the sheet.
    void openSheet();

    // The buttons' actions.
    void closeButtonClick();
    void changeDBPasswordClick();
    void resetWarningsClick();

    // The first slider position whose minutes equal `minutes`; 0 when none does.
    static int sliderPositionForTimeout(unsigned minutes);
    // The minutes of a slider position; 0 for positions outside the table.
    static unsigned timeoutForSliderPosition(int position);

protected:
    void setUpWindow(TLSheetWindow *window) override;
    QWidget *initialFirstResponder() const override;
    void closeRequested() override { closeButtonClick(); }

private:
    explicit TLPreferencesSheetController(QWidget *parent);

    void loadValues();
    void saveValues();
    void closeWithButton(int button);

    TLPreferencesSheetDelegate *_delegate = nullptr;
    QSlider *_autolockTimeoutSlider = nullptr;
    QSlider *_visualEffectsQualitySlider = nullptr;
    QAbstractButton *_dimMainWindowButton = nullptr;
    QComboBox *_vaultThemePopUpButton = nullptr;
    QAbstractButton *_notifyOnNewVersionButton = nullptr;
};
