#pragma once

#include "app/TLEditRecordControllerInterface.h"
#include "platform/core/Singleton.h"

#include <QPointer>
#include <QtGlobal>

class QWidget;
class VaultDatabase;

// Stand-in for the item inspector until its forms are built: it shows an empty window and
// shows no item, so loading, saving and the category choice do nothing. Its operations are
// the ones the main window, the item list and the application call. Main thread only.
class TLEditRecordController : public TLEditRecordControllerInterface,
                               public Singleton<TLEditRecordController>
{
    friend Singleton<TLEditRecordController>;

public:
    static TLEditRecordController &defaultController() { return sharedInstance(); }

    TLEditRecordDelegate *delegate() const override { return _delegate; }
    void setDelegate(TLEditRecordDelegate *delegate) override { _delegate = delegate; }

    QWidget *window() const;
    bool isWindowVisible() const override;
    void showHUDWindow() override;
    void hideHUDWindow() override;
    void bringFocusToWindow() override;

    // No item is ever shown, so there is nothing to write or refresh.
    bool saveRecord() override { return false; }
    void categoriesDidChange() override {}
    void loadRecordWithDatabase(VaultDatabase *, qint64) {}
    void loadNoRecord() {}
    void notifySafeDepositBoxContentsChanged() {}

private:
    TLEditRecordController();
    ~TLEditRecordController() override;

    void reportVisibility(bool visible);

    TLEditRecordDelegate *_delegate = nullptr;
    QPointer<QWidget> _window;
};
