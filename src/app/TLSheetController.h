#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QWidget;
class TLSheetWindow;

// What every sheet of the program shares. A sheet controller loads its window from the
// interface file of its sheet, attaches it to a parent window, holds the application's
// modal mode exactly while the sheet is open (one enterModalMode per beginning, one
// leaveModalMode per end) and reports to its delegate once the sheet has closed.
//
// The opener owns the controller it made and lets it go in the sheet's closing callback
// (deleteLater: the callback runs inside the controller). Main thread only.
class TLSheetController : public QObject
{
    Q_OBJECT
public:
    ~TLSheetController() override;

    QWidget *parent() const { return _parent.data(); }
    void setParent(QWidget *parent);

    // Whether the sheet's window is visible.
    bool isSheetOpen() const;
    // The sheet's window; made on first use.
    TLSheetWindow *sheetWindow();

    // Begins the sheet on the parent: the initial first responder takes the focus, modal
    // mode is entered, the window opens window-modal centred on the parent's top edge, and
    // its controls are made to look active. Nothing when the sheet is already open.
    void beginSheet();
    // Orders the sheet out and ends it; the end hook runs at once, so modal mode has been
    // left when this returns. Nothing when the sheet is not open.
    void endSheet(int returnCode = 1);

signals:
    void sheetDidEnd(int returnCode);

protected:
    explicit TLSheetController(QWidget *parent);

    // Fills the freshly made window from the sheet's interface file, starting with
    // loadInterface(). The window then keeps the size the interface file gave it (or its
    // layout's size when none was given).
    virtual void setUpWindow(TLSheetWindow *window) = 0;
    // Builds the interface file's form on the window and gives it what every sheet gets after
    // loading: its title and texts looked up in the localization table, labels that show
    // plain text, the set-up pass of its dark controls, and Tab in the order the controls are
    // shown.
    template <typename Form>
    static void loadInterface(Form &form, TLSheetWindow *window)
    {
        form.setupUi(window);
        interfaceDidLoad(window);
    }
    // The control that takes the focus when the sheet opens; none by default.
    virtual QWidget *initialFirstResponder() const { return nullptr; }
    // Escape or the close box: what the sheet's cancelling button does.
    virtual void closeRequested() = 0;

private:
    static void interfaceDidLoad(TLSheetWindow *window);
    void attachToParent();

    QPointer<QWidget> _parent;
    // Guarded: a parent window that goes first takes its sheet window with it.
    QPointer<TLSheetWindow> _window;
    bool _began = false;
};
