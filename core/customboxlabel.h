// TCustomBoxLabel: a label drawn in a bevelled box (outer bevel, optional border, inner bevel),
// its text placed inside the bevels; a disabled one shows its text engraved.
#pragma once

#include <QColor>
#include <QWidget>

enum TBevelStyle { bvRaised, bvNone, bvLowered };
enum TBorderStyle { bsSingle, bsNone };
enum THorizontalAlignment { haTop, haCenter, haBottom };  // the vertical placement of the text
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TCustomBoxLabel : public QWidget {
    Q_OBJECT
  public:
    explicit TCustomBoxLabel(QWidget* parent = nullptr, const QString& name = QString());

    QString Caption() const { return caption_; }
    void SetCaption(const QString& c);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a) { set(alignment_, a); }
    THorizontalAlignment HorizontalAlign() const { return horizontalAlign_; }
    void SetHorizontalAlign(THorizontalAlignment a) { set(horizontalAlign_, a); }
    TBevelStyle BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelStyle b) { set(bevelOuter_, b); }
    TBevelStyle BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelStyle b) { set(bevelInner_, b); }
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int w) { set(bevelWidth_, w); }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle b) { set(borderStyle_, b); }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool w) { set(wordWrap_, w); }
    QColor Color() const { return color_; }
    void SetColor(const QColor& c) { set(color_, c); }
    // Stored for the form files; painting does not use them.
    int TextBorder() const { return textBorder_; }
    void SetTextBorder(int v) { set(textBorder_, v); }
    QString FormatString() const { return formatString_; }
    void SetFormatString(const QString& v) { set(formatString_, v); }
    int Decimals() const { return decimals_; }
    void SetDecimals(int v) { set(decimals_, v); }

    // Painting draws what GetLabelText returns; descendants may show something else.
    virtual QString GetLabelText() const;
    virtual void SetLabelText(const QString& text);

    // How far the text stands in from the edges: the bevels and the border.
    int Inset() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    template <class T>
    void set(T& slot, const T& value) {
        if (slot == value) return;
        slot = value;
        update();
    }
    void drawBevel(class QPainter& p, QRect& r, TBevelStyle style) const;

    QString caption_;
    TAlignment alignment_ = taCenter;
    THorizontalAlignment horizontalAlign_ = haCenter;
    TBevelStyle bevelOuter_ = bvRaised;
    TBevelStyle bevelInner_ = bvLowered;
    int bevelWidth_ = 1;
    TBorderStyle borderStyle_ = bsNone;
    bool wordWrap_ = false;
    QColor color_;
    int textBorder_ = 2;
    QString formatString_;
    int decimals_ = 0;
};
