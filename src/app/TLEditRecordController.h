#pragma once

#include "platform/core/Singleton.h"

#include <QObject>
#include <QPointer>

class QWidget;

// Stand-in for the item inspector until the real one is built: it shows an empty window
// and does nothing else. It has no item, so saving writes nothing; recordSaveRequested()
// lets observers see when a save was asked for. Main thread only.
class TLEditRecordController : public QObject, public Singleton<TLEditRecordController>
{
    Q_OBJECT
    friend Singleton<TLEditRecordController>;

public:
    static TLEditRecordController &defaultController() { return sharedInstance(); }

    QObject *delegate() const { return _delegate.data(); }
    void setDelegate(QObject *delegate) { _delegate = delegate; }

    QWidget *window() const;
    bool isWindowVisible() const;
    void showHUDWindow();
    void hideHUDWindow();
    void saveRecord() { emit recordSaveRequested(); }

signals:
    void recordSaveRequested();
    void visibilityChanged(bool visible);

private:
    TLEditRecordController();
    ~TLEditRecordController() override;

    QPointer<QObject> _delegate;
    QPointer<QWidget> _window;
};
