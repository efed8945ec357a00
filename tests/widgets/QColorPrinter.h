#pragma once
// Shows colours as #aarrggbb in test failures instead of raw bytes.
#include <QColor>
#include <ostream>

inline void PrintTo(const QColor& c, std::ostream* os) { *os << c.name(QColor::HexArgb).toStdString(); }
