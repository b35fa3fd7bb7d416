#pragma once

#include "platform/core/Singleton.h"

class QWidget;

// Makes a freshly opened sheet's controls redraw in the active look.
class TLSheetHelper : public Singleton<TLSheetHelper>
{
    friend Singleton<TLSheetHelper>;

public:
    static TLSheetHelper &getInstance() { return sharedInstance(); }

    // For each direct child of the window's content (a main window's central widget, else
    // the window itself), in order, that is an enabled control: disable it and enable it
    // again. Disabled controls and controls nested deeper are left alone.
    void makeControlsAppearAliveForWindow(QWidget *window) const;

    // Buttons, text fields, pop-ups, sliders, steppers and labels count as controls;
    // containers do not.
    static bool isControl(const QWidget *widget);

private:
    TLSheetHelper() = default;
    ~TLSheetHelper() = default;

    void makeControlAppearAlive(QWidget *control) const;
};
