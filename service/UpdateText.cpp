#include "service/UpdateText.h"

#include <array>

#include "i18n/Catalogue.h"

namespace ornifex {
namespace {

struct Row {
    const char* language;
    std::array<const char16_t*, 4> texts;
};

// Each message is three sentences joined by two carriage returns.
const Row kRows[] = {
    {"ko",
     {u"업데이트 정보가 있습니다.\r\r안정적으로 사용하기 위해 업데이트를 하시길 권장합니다.\r\r다운로드 "
      u"받으시겠습니까?",
      u"업데이트 가능", u"예", u"아니오"}},
    {"ja",
     {u"このプログラムがアップデートされました。\r\r安定的に使用するために新しくダウンロード\u00B7実行するこ"
      u"とをお勧めします。"
      u"\r\rダウンロードしますか。",
      u"アップデート可", u"はい", u"いいえ"}},
    {"zh",
     {u"该程序已更新。\r\r建议下载并执行新程序以稳定使用。\r\r您要下载吗\uFF1F", u"可更新", u"是", u"否"}},
    {"de",
     {u"Dieses Programm ist aktualisiert worden.\r\rEs wird empfohlen, es herunterzuladen und neu "
      u"auszuführen, um es stabil zu verwenden.\r\rMöchten Sie es herunterladen?",
      u"Update möglich", u"Ja", u"Nein"}},
    {"ru",
     {u"Данная программа была обновлена.\r\rРекомендуется скачать и выполнить новое для стабильного "
      u"использования.\r\rВы хотите загрузить ее?",
      u"Обновление", u"Да", u"Нет"}},
    {"it",
     {u"È disponibile una nuova versione del programma.\r\rTi suggeriamo di scaricare ed aggiornare il "
      u"programma.\r\rVuoi scaricare la nuova versione del programma?",
      u"Aggiornabile", u"Sì", u"No"}},
    {"fr",
     {u"Ce programme a été mis à jour.\r\rIl est recommandé de télécharger et d'exécuter la nouvelle "
      u"version pour une utilisation stable.\r\rVoulez-vous le télécharger?",
      u"Maj dispo", u"Oui", u"Non"}},
};

const Row kEnglish = {
    "en",
    {u"This program has been updated.\r\rIt is recommended to download and execute new for stable "
     u"use.\r\rDo you want to download it?",
     u"Update available", u"Yes", u"No"}};

}  // namespace

QString UpdateTextFor(int kind, const QString& language) {
    if (kind < 0 || kind > 3) return {};
    const Row* row = &kEnglish;
    for (const Row& candidate : kRows) {
        if (language == QLatin1String(candidate.language)) {
            row = &candidate;
            break;
        }
    }
    return QString::fromUtf16(row->texts[static_cast<std::size_t>(kind)]);
}

QString UpdateText(int kind) { return UpdateTextFor(kind, QString::fromStdString(CurrentLanguage())); }

}  // namespace ornifex
