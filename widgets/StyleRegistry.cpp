#include "widgets/StyleRegistry.h"

#include <utility>
#include <vector>

#include "engine/Text.h"

namespace ornifex {

namespace {

struct Entry {
    QString Name;
    std::shared_ptr<IStyledButtonAttributes> Family;
};

std::vector<Entry>& Registry() {
    static std::vector<Entry> entries;
    return entries;
}

std::u16string_view Units(const QString& text) {
    return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

// Returns the list's spelling of name, or an empty string when the list lacks it.
QString FindInList(const QStringList& list, const QString& name) {
    for (const QString& entry : list) {
        if (SameTextAscii(entry, name)) return entry;
    }
    return {};
}

}  // namespace

bool SameTextAscii(const QString& a, const QString& b) { return EqualsIgnoringCase(Units(a), Units(b)); }

void RegisterStyleFamily(std::shared_ptr<IStyledButtonAttributes> family) {
    if (!family) return;
    QString name = family->GetFamilyName();
    Registry().push_back({std::move(name), std::move(family)});
}

void UnregisterStyleFamily(const std::shared_ptr<IStyledButtonAttributes>& family) {
    auto& entries = Registry();
    std::erase_if(entries, [&](const Entry& e) { return e.Family == family; });
}

std::shared_ptr<IStyledButtonAttributes> FindStyleFamily(const QString& name) {
    for (const Entry& e : Registry()) {
        if (SameTextAscii(e.Name, name)) return e.Family;
    }
    return nullptr;
}

bool ApplyStyleFamily(const QString& family, const QString& className, const QString& appearance,
                      TModalResult modalResult, const TStyledButtonAttributes& seed,
                      TStyledButtonStates& states, TResolvedStyle* resolved) {
    std::shared_ptr<IStyledButtonAttributes> found;
    QString familyName;
    for (const Entry& e : Registry()) {
        if (SameTextAscii(e.Name, family)) {
            found = e.Family;
            familyName = e.Name;
            break;
        }
    }
    if (!found) return false;

    QString defaultClass;
    QString defaultAppearance;
    found->GetStyleForModalResult(modalResult, defaultClass, defaultAppearance);
    QString cls = FindInList(found->GetClassNames(), className);
    if (cls.isEmpty()) cls = defaultClass;
    QString app = FindInList(found->GetAppearanceNames(), appearance);
    if (app.isEmpty()) app = defaultAppearance;

    TStyledButtonStates fresh{seed, seed, seed, seed, seed};
    found->FillStateAttributes(familyName, cls, app, fresh.Normal, fresh.Pressed, fresh.Selected, fresh.Hot,
                               fresh.Disabled);
    states = fresh;
    if (resolved) *resolved = {familyName, cls, app};
    return true;
}

}  // namespace ornifex
