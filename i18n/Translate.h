#pragma once
// Translating whole windows, and the catalogue resource carried in the executable.
// Window thread only, except TranslateText which any thread may call.
#include <QString>

#include "i18n/Catalogue.h"

class QObject;
class QMenu;
class QStringList;

namespace ornifex {

// Loads ":/translate" and chooses the current language from the user's locale.
void LoadTranslateResource();

QString TranslateText(const QString& text, const QString& language = QString());

// Translates root and everything it owns, in place. A non-empty language becomes the current one.
void TranslateComponent(QObject* root, const QString& language = QString());
void TranslateMenuItem(QMenu* item);
void TranslateStrings(QStringList& list);

}  // namespace ornifex
