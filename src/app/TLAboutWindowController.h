#pragma once

#include "platform/core/Singleton.h"
#include "platform/gui/Image.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

class TLAboutWindowImageView;

class TLAboutWindowImageViewDelegate
{
public:
    virtual ~TLAboutWindowImageViewDelegate() = default;
    virtual void aboutWindowImageViewURLButtonClicked() = 0;
    // A click anywhere else; `point` in the view's own coordinates (y grows upwards).
    virtual void aboutWindowImageViewMouseDownAtPoint(QPointF point) = 0;
    // Escape.
    virtual void aboutWindowImageViewCancelled() = 0;
};

// The About picture with the version over it and a clickable area that opens the product's
// page. The view's own coordinates have their origin at the bottom-left corner. The area is
// also the panel's one control for the keyboard: with the focus it wears the focus ring,
// Return opens the page and Escape goes away.
class TLAboutWindowImageView : public QWidget
{
public:
    explicit TLAboutWindowImageView(QWidget *parent = nullptr);

    void setImage(const Image &image);
    // The clickable area, in the view's coordinates.
    void setURLRect(const QRectF &rect) { _urlRect = rect; }
    QRectF urlRect() const { return _urlRect; }
    void setDelegate(TLAboutWindowImageViewDelegate *delegate) { _delegate = delegate; }

    // The version line drawn over the picture.
    static QString versionText();
    // Whether a point of the view (y up) lies in the clickable area: x in [minX, maxX),
    // y in [minY, maxY).
    bool isInsideURLRect(QPointF viewPoint) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QPointF viewPointOf(QPointF qtPoint) const;

    Image _image;
    QRectF _urlRect;
    TLAboutWindowImageViewDelegate *_delegate = nullptr;
};

// The borderless About panel, made once on first use and shown or hidden from then on. It
// hides on any click of its own and when it stops being the active window.
class TLAboutWindowController : public QObject,
                                public Singleton<TLAboutWindowController>,
                                private TLAboutWindowImageViewDelegate
{
    friend Singleton<TLAboutWindowController>;

public:
    static TLAboutWindowController &defaultController() { return sharedInstance(); }

    QWidget *window() const { return _window; }
    TLAboutWindowImageView *imageView() const { return _imageView; }

    // Centres the panel on the primary screen's available area and brings it to the front.
    void showWindow();
    void hideWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TLAboutWindowController();
    ~TLAboutWindowController() override = default;

    void aboutWindowImageViewURLButtonClicked() override;
    void aboutWindowImageViewMouseDownAtPoint(QPointF point) override;
    void aboutWindowImageViewCancelled() override;

    QWidget *_window = nullptr;
    TLAboutWindowImageView *_imageView = nullptr;
};
