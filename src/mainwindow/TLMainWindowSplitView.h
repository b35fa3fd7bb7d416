#pragma once

#include <QSplitter>

// The main window's split view: side-by-side panes with a 1-pixel divider painted in the
// theme's colour. A mouse-down inside a pane drags a divider when it falls within 5 pixels of
// the pane's edge next to that divider, or on the category pane's grip. The divider positions
// are kept under the autosave name.
class TLMainWindowSplitView : public QSplitter
{
    Q_OBJECT
public:
    static constexpr int kEdgeStrip = 5;

    explicit TLMainWindowSplitView(QWidget *parent = nullptr);

    // Saves the divider state under `name` on every move and restores a saved one now.
    void setAutosaveName(const QString &name);
    QString autosaveName() const { return _autosaveName; }

    // The divider that a mouse-down at `point` (split view coordinates) inside the pane at
    // `paneIndex` drags; -1 for none.
    int dividerIndexForPoint(const QPoint &point, int paneIndex) const;
    // The divider's colour for the current theme.
    static QColor dividerColor();

protected:
    QSplitterHandle *createHandle() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    void saveState() const;
    void watchTree(QObject *object);
    int paneIndexOf(QObject *object) const;

    QString _autosaveName;
    int _draggedDivider = -1;
    int _dragOffset = 0;
};
