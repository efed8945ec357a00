#include "app/RowPreview.h"

#include <QFormLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "i18n/Translate.h"

namespace ornifex {

namespace {

const char* const kColourProfile = "색 프로필";
const char* const kNoProfile = "없음";
const char* const kBecomes = "변환 후";

QLabel* Line(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

}  // namespace

TRowPreview::TRowPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PnlPreview"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 0, 0, 0);
    FPicture = new QLabel(this);
    FPicture->setFixedSize(kPictureEdge, kPictureEdge);
    FPicture->setAlignment(Qt::AlignCenter);
    column->addWidget(FPicture);
    FName = Line(this);
    FName->setTextFormat(Qt::PlainText);
    column->addWidget(FName);
    FPixels = Line(this);
    FFormat = Line(this);
    FProfile = Line(this);
    FOutputName = Line(this);
    FOutputName->setTextFormat(Qt::PlainText);
    FOutputPixels = Line(this);
    for (QLabel* line : {FPixels, FFormat, FProfile}) column->addWidget(line);
    column->addSpacing(8);
    for (QLabel* line : {FOutputName, FOutputPixels}) column->addWidget(line);
    column->addStretch(1);
    setFixedWidth(kPictureEdge + 8);
    Clear();
}

void TRowPreview::ShowRow(const QString& name, const QString& pixels, const QString& format,
                          const QString& outputName, const QString& outputPixels) {
    FPicture->clear();
    FName->setText(name);
    FPixels->setText(pixels);
    FFormat->setText(format);
    FProfile->clear();
    FOutputName->setText(
        QStringLiteral("%1 → %2").arg(TranslateText(QString::fromUtf8(kBecomes)), outputName));
    FOutputName->setProperty("outputName", outputName);
    FOutputPixels->setText(outputPixels);
}

void TRowPreview::ShowPicture(const QImage& picture, const QString& colourProfile) {
    if (picture.isNull())
        FPicture->clear();
    else
        FPicture->setPixmap(QPixmap::fromImage(picture.scaled(
            FPicture->size() * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    FProfile->setText(
        TranslateText(QString::fromUtf8(kColourProfile)) + QStringLiteral(": ") +
        (colourProfile.isEmpty() ? TranslateText(QString::fromUtf8(kNoProfile)) : colourProfile));
    FProfile->setProperty("profile", colourProfile);
}

void TRowPreview::Clear() {
    for (QLabel* line : {FPicture, FName, FPixels, FFormat, FProfile, FOutputName, FOutputPixels})
        line->clear();
    FOutputName->setProperty("outputName", QString());
    FProfile->setProperty("profile", QString());
}

QString TRowPreview::OutputName() const { return FOutputName->property("outputName").toString(); }
QString TRowPreview::OutputPixels() const { return FOutputPixels->text(); }
QString TRowPreview::Pixels() const { return FPixels->text(); }
QString TRowPreview::ColourProfile() const { return FProfile->property("profile").toString(); }
bool TRowPreview::HasPicture() const { return !FPicture->pixmap().isNull(); }

}  // namespace ornifex
