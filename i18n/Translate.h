#pragma once
// Translating whole windows, and the catalogue resource carried in the executable.
// Window thread only, except TranslateText which any thread may call.
//
// The window walk knows these kinds:
// - QComboBox: its item texts, keeping the selected index; its caption and children are not visited.
// - QTreeView and QTableView (so QTreeWidget and QTableWidget too): the horizontal header texts
//   of their model, as far as the model accepts setHeaderData (QTreeWidget's own model and
//   QStandardItemModel do); the current index is kept.
// - QMenu: its title and its actions' texts, submenus included (TranslateMenuItem).
// - A top-level window (not a popup menu): windowTitle, looked up in English for every language
//   but Korean.
// - Every object: its writable "text" property, else its writable "title" property, in the current
//   language. A QLineEdit's text is what the user typed and stays as it is.
// Tab texts of a QTabWidget and item lists of other views are not translated.
// Then every child, in QObject::children() order.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "i18n/Catalogue.h"

class QObject;
class QMenu;

namespace ornifex {

// Loads ":/translate" and ":/translate-extra" and chooses the current language from the user's locale. Call
// once, before any window exists and before other threads look texts up.
void LoadTranslateResource();

// The carried catalogue's bytes; empty when the resource is missing.
QByteArray TranslateResourceBytes();

QString TranslateText(const QString& text, const QString& language = QString());

// Translates root and everything it owns, in place. A non-empty language becomes the current one,
// even when root is null.
void TranslateComponent(QObject* root, const QString& language = QString());
void TranslateMenuItem(QMenu* item);
void TranslateStrings(QStringList& list);

}  // namespace ornifex
