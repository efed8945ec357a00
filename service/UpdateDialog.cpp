#include "service/UpdateDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "i18n/Catalogue.h"
#include "service/ShellOpen.h"
#include "service/Strings.h"
#include "service/Update.h"
#include "service/UpdateText.h"

namespace ornifex {
namespace {

UpdatePromptSeam& Seam() {
    static UpdatePromptSeam seam;
    return seam;
}

// The "note" link: a click opens its hint and leaves the prompt open. A click is a left press
// and release on the label, as for any link: another button, or a release after dragging off the
// label, opens nothing.
class NoteLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        pressed_ = event->button() == Qt::LeftButton;
        QLabel::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const bool click =
            pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        pressed_ = false;
        QLabel::mouseReleaseEvent(event);
        if (click) OpenURL(this);
    }

private:
    bool pressed_ = false;
};

struct Info {
    QString style, text, flag, url;
};

Info ScanInfo(const QString& reply) {
    // Not unescaped: its pieces are cut and unescaped in turn.
    const std::string info = TextBetween(reply.toStdString(), "\"info\":{", "}");
    return {QString::fromStdString(ReplyField(info, "\"style\":\"")),
            QString::fromStdString(ReplyField(info, "\"text\":\"")),
            QString::fromStdString(ReplyField(info, "\"flag\":\"")),
            QString::fromStdString(ReplyField(info, "\"url\":\""))};
}

// n pixels at 96 dots per inch on the prompt's screen.
int Scaled(const QWidget& widget, int n) { return n * widget.logicalDpiY() / 96; }

QWidget* BuildBody(QDialog& dialog) {
    auto* body = new QWidget(&dialog);
    auto* column = new QVBoxLayout(body);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(body);
    const int iconSize = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
    icon->setPixmap(
        dialog.style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, &dialog).pixmap(iconSize));
    icon->setAlignment(Qt::AlignTop);
    auto* message = new QLabel(body);
    message->setTextFormat(Qt::PlainText);
    message->setObjectName(QStringLiteral("UpdateMessage"));
    // The sentences are joined by carriage returns, which the toolkit's labels do not break at.
    message->setText(UpdateText(kUpdateMessage).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    message->setWordWrap(true);
    row->addWidget(icon);
    row->addWidget(message, 1);
    column->addLayout(row);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, body);
    buttons->setCenterButtons(true);
    for (QAbstractButton* button : buttons->buttons()) {
        const auto which = buttons->standardButton(button);
        if (which == QDialogButtonBox::Yes) button->setText(UpdateText(kUpdateYes));
        if (which == QDialogButtonBox::No) button->setText(UpdateText(kUpdateNo));
    }
    QPushButton* yes = buttons->button(QDialogButtonBox::Yes);
    yes->setDefault(true);
    yes->setFocus();
    QObject::connect(
        buttons, &QDialogButtonBox::clicked, &dialog,
        [&dialog, buttons](QAbstractButton* button) { dialog.done(buttons->standardButton(button)); });
    column->addWidget(buttons);
    body->adjustSize();
    return body;
}

}  // namespace

bool UpdateDialog(const QString& reply, int dialogOffset, bool* holdTicked) {
    QDialog dialog(UpdateMainWindow());
    dialog.setObjectName(kUpdatePromptName);
    dialog.setWindowTitle(
        QString::fromStdString(TranslateText(QGuiApplication::applicationDisplayName().toStdString())));
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xFF));
    dialog.setPalette(palette);
    dialog.setAutoFillBackground(true);

    const Info info = ScanInfo(reply);
    if (info.flag.contains(QLatin1String("stayontop"))) dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);

    QWidget* body = BuildBody(dialog);
    const int width = body->width();
    int clientHeight = body->height();
    QCheckBox* hold = nullptr;

    if (!info.style.isEmpty()) {
        // The placement rules count the outer height, frame and title bar included.
        const int d = dialogOffset;
        const int frame = Scaled(dialog, kPromptNominalFrame);
        const int outer = clientHeight + frame + Scaled(dialog, 40 - d);
        clientHeight = outer - frame;

        auto* divider = new QFrame(&dialog);
        divider->setObjectName(kUpdateDividerName);
        divider->setGeometry(0, outer - Scaled(dialog, 76 - d), width, 1);
        QPalette line = divider->palette();
        line.setColor(QPalette::Window, QColor(0xCC, 0xCC, 0xCC));
        divider->setPalette(line);
        divider->setAutoFillBackground(true);

        const int left = Scaled(dialog, 10);
        const int top = outer - Scaled(dialog, 66 - d);
        if (info.style == QLatin1String("hold")) {
            hold = new QCheckBox(info.text, &dialog);
            hold->setObjectName(kUpdateHoldName);
            hold->setChecked(false);
            hold->setGeometry(left, top, width, hold->sizeHint().height());
        } else if (info.style == QLatin1String("note")) {
            auto* note = new NoteLabel(&dialog);
            note->setObjectName(kUpdateNoteName);
            note->setTextFormat(Qt::PlainText);  // the reply's text is shown, never interpreted
            note->setText(info.text);
            QFont font = note->font();
            font.setUnderline(true);
            note->setFont(font);
            QPalette blue = note->palette();
            blue.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xFF));
            note->setPalette(blue);
            note->setCursor(Qt::PointingHandCursor);
            note->setToolTip(info.url);
            note->setGeometry(left, top, note->sizeHint().width(), note->sizeHint().height());
        }
    }
    dialog.setFixedSize(width, clientHeight);

    const QWidget* owner = UpdateMainWindow();
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        dialog.move(area.center() - QPoint(width / 2, clientHeight / 2));
    }

    if (Seam()) QTimer::singleShot(0, &dialog, [&dialog] { Seam()(dialog); });
    const bool yes = dialog.exec() == QDialogButtonBox::Yes;

    if (holdTicked) *holdTicked = hold && hold->isChecked();
    return yes;
}

void OpenURL(QObject* sender) {
    if (auto* control = qobject_cast<QWidget*>(sender)) ShellOpen(control->toolTip());
}

void SetUpdatePromptSeam(UpdatePromptSeam seam) { Seam() = std::move(seam); }

}  // namespace ornifex
