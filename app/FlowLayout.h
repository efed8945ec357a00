#pragma once
// Items side by side in their order, wrapping into further rows when the width runs out; the rows
// take the height they need (height for width). Window thread only.
#include <QLayout>
#include <QList>

namespace ornifex {

class TFlowLayout : public QLayout {
public:
    // spacing: between two items of a row; rowSpacing: between two rows.
    TFlowLayout(int spacing, int rowSpacing, QWidget* parent = nullptr);
    ~TFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in rect when place is true; returns the height they take.
    int arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> FItems;
    int FSpacing;
    int FRowSpacing;
};

}  // namespace ornifex
