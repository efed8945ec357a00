#pragma once
// Beside the list: the selected row's picture, its pixel size, format and colour profile, and what
// the current choices make of it (the output's name and pixel size). Window thread only.
#include <QWidget>

class QLabel;

namespace ornifex {

class TRowPreview : public QWidget {
    Q_OBJECT
public:
    explicit TRowPreview(QWidget* parent = nullptr);

    // The side of the picture's square.
    static constexpr int kPictureEdge = 200;

    // A row: its name, pixel size ("" when not known), format, and the output's name and size.
    void ShowRow(const QString& name, const QString& pixels, const QString& format, const QString& outputName,
                 const QString& outputPixels);
    // The picture once drawn (null: it cannot be), and its colour profile ("": none).
    void ShowPicture(const QImage& picture, const QString& colourProfile);
    // No row selected.
    void Clear();

    QString OutputName() const;
    QString OutputPixels() const;
    QString Pixels() const;
    QString ColourProfile() const;
    bool HasPicture() const;

private:
    QLabel* FPicture;
    QLabel* FName;
    QLabel* FPixels;
    QLabel* FFormat;
    QLabel* FProfile;
    QLabel* FOutputName;
    QLabel* FOutputPixels;
};

}  // namespace ornifex
