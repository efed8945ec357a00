#include "i18n/Translate.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QTableView>
#include <QTreeView>
#include <QWidget>
#include <mutex>

// The resource lives in a static library; registering it by hand also makes the linker keep it.
static void InitTranslateResource() { Q_INIT_RESOURCE(translate); }

namespace ornifex {
namespace {

std::string ToStd(const QString& s) { return s.toStdString(); }

QString Tr(const QString& text) { return TranslateText(text); }

void SetTextIfChanged(QObject* object, const char* property, const QString& text) {
    if (object->property(property).toString() != text) object->setProperty(property, text);
}

void TranslateComboBox(QComboBox* box) {
    const int selected = box->currentIndex();
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    TranslateStrings(items);
    for (int i = 0; i < box->count() && i < items.size(); ++i)
        if (box->itemText(i) != items[i]) box->setItemText(i, items[i]);
    if (box->currentIndex() != selected) box->setCurrentIndex(selected);
}

void TranslateColumns(QAbstractItemView* view) {
    QAbstractItemModel* model = view->model();
    if (!model) return;
    const QModelIndex selected = view->currentIndex();
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString caption = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        const QString translated = Tr(caption);
        if (translated != caption) model->setHeaderData(column, Qt::Horizontal, translated, Qt::DisplayRole);
    }
    if (view->currentIndex() != selected) view->setCurrentIndex(selected);
}

// The property that holds an object's visible text, or nullptr.
const char* CaptionProperty(const QObject* object) {
    if (qobject_cast<const QLineEdit*>(object)) return nullptr;
    const QMetaObject* meta = object->metaObject();
    for (const char* name : {"text", "title"}) {
        const int index = meta->indexOfProperty(name);
        if (index < 0) continue;
        const QMetaProperty property = meta->property(index);
        if (property.isWritable() && property.metaType().id() == QMetaType::QString) return name;
    }
    return nullptr;
}

void TranslateCaption(QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->isWindow() && !qobject_cast<QMenu*>(object)) {
        // A top-level window's title is shown in English in every language but Korean.
        const QString language = CurrentLanguage() == "ko" ? QString() : QStringLiteral("en");
        const QString title = widget->windowTitle();
        const QString translated = TranslateText(title, language);
        if (translated != title) widget->setWindowTitle(translated);
    }
    if (const char* property = CaptionProperty(object))
        SetTextIfChanged(object, property, Tr(object->property(property).toString()));
}

}  // namespace

QByteArray TranslateResourceBytes() {
    static std::once_flag once;
    std::call_once(once, InitTranslateResource);
    QFile file(QStringLiteral(":/translate"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void LoadTranslateResource() {
    const QByteArray bytes = TranslateResourceBytes();
    StartCatalogue(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    QFile extra(QStringLiteral(":/translate-extra"));
    const QByteArray extraBytes = extra.open(QIODevice::ReadOnly) ? extra.readAll() : QByteArray();
    LoadExtraCatalogue(std::string_view(extraBytes.constData(), static_cast<std::size_t>(extraBytes.size())));
}

QString TranslateText(const QString& text, const QString& language) {
    return QString::fromStdString(TranslateText(ToStd(text), ToStd(language)));
}

void TranslateComponent(QObject* root, const QString& language) {
    if (!language.isEmpty()) SetCurrentLanguage(ToStd(language));
    if (!root) return;
    if (auto* box = qobject_cast<QComboBox*>(root)) {
        TranslateComboBox(box);
        return;
    }
    if (auto* view = qobject_cast<QTreeView*>(root))
        TranslateColumns(view);
    else if (auto* table = qobject_cast<QTableView*>(root))
        TranslateColumns(table);
    if (auto* menu = qobject_cast<QMenu*>(root)) TranslateMenuItem(menu);
    TranslateCaption(root);
    // A copy: translating never adds children, but the walk must not depend on that.
    const QObjectList children = root->children();
    for (QObject* child : children) TranslateComponent(child, language);
}

void TranslateMenuItem(QMenu* item) {
    if (!item) return;
    const QString title = item->title();
    const QString translated = Tr(title);
    if (translated != title) item->setTitle(translated);
    const QList<QAction*> actions = item->actions();
    for (QAction* action : actions) {
        if (QMenu* sub = action->menu()) {
            // A submenu's entry shows the submenu's title.
            TranslateMenuItem(sub);
        } else {
            SetTextIfChanged(action, "text", Tr(action->text()));
        }
    }
}

void TranslateStrings(QStringList& list) {
    for (QString& item : list) item = Tr(item);
}

}  // namespace ornifex
