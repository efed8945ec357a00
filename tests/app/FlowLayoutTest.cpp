#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QWidget>

#include "app/FlowLayout.h"

namespace ornifex {
namespace {

TEST(FlowLayout, WrapsInOrderWhenARowIsFullAndTakesTheRowsHeight) {
    QWidget box;
    auto* flow = new TFlowLayout(9, 11, &box);
    QList<QRadioButton*> radios;
    for (const char* name : {"JPG", "PNG", "GIF", "WEBP", "TIFF", "AVIF"}) {
        radios.append(new QRadioButton(QString::fromLatin1(name), &box));
        flow->addWidget(radios.back());
    }
    const QSize one = flow->sizeHint();
    box.resize(one);
    box.show();
    QApplication::processEvents();
    for (qsizetype i = 1; i < radios.size(); ++i) {
        EXPECT_EQ(radios[i]->y(), radios[0]->y()) << "one row when it fits";
        EXPECT_EQ(radios[i]->x(), radios[i - 1]->geometry().right() + 1 + 9);
    }

    const int narrow = one.width() / 2;
    EXPECT_GE(narrow, flow->minimumSize().width()) << "as narrow as the widest button";
    EXPECT_GE(flow->heightForWidth(narrow), 2 * radios[0]->height() + 11);
    box.resize(narrow, flow->heightForWidth(narrow));
    QApplication::processEvents();
    int rows = 1;
    for (qsizetype i = 1; i < radios.size(); ++i) {
        const QRect before = radios[i - 1]->geometry();
        const QRect at = radios[i]->geometry();
        if (at.y() > before.y()) {
            ++rows;
            EXPECT_EQ(at.x(), 0) << "a new row starts at the left";
            EXPECT_EQ(at.y(), before.bottom() + 1 + 11);
        } else {
            EXPECT_GT(at.x(), before.right()) << "in their order";
        }
        EXPECT_LE(at.right(), narrow - 1) << "nothing beyond the width";
    }
    EXPECT_GE(rows, 2);
    EXPECT_EQ(flow->heightForWidth(narrow), radios.back()->geometry().bottom() + 1);
}

}  // namespace
}  // namespace ornifex
