#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <iostream>
#include "i18n/Translate.h"
#include "tests/app/WindowFixture.h"
#include "widgets/StyledButton.h"
namespace ornifex::test {
namespace {
using Probe = WindowTest;
TEST_F(Probe, Dump) {
  for (const char* lang : {"ko","en","ja","zh","ru","it","fr"}) {
    TranslateComponent(nullptr, QString::fromLatin1(lang));
    TFrmOrnifex& w = MakeWindow();
    std::cout << "== " << lang << " font " << w.font().family().toStdString() << " " << w.font().pointSizeF() << "\n";
    for (QWidget* c : w.findChildren<QWidget*>()) {
      QString t;
      if (auto* l = qobject_cast<QLabel*>(c)) t = l->text();
      else if (auto* b = qobject_cast<QAbstractButton*>(c)) t = b->text();
      else continue;
      std::cout << c->objectName().toStdString() << " [" << t.toStdString() << "] adv=" << c->fontMetrics().horizontalAdvance(t)
        << " geo=" << c->x() << "," << c->y() << " " << c->width() << "x" << c->height() << " hint=" << c->sizeHint().width()
        << " vis=" << c->isVisibleTo(&w) << "\n";
    }
    std::cout << "ind " << w.style()->pixelMetric(QStyle::PM_IndicatorWidth) << " sp " << w.style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing)
      << " rind " << w.style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) << " rsp " << w.style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) << " style " << w.style()->name().toStdString() << "\n";
  }
}
}
}
