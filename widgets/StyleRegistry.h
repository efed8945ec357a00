#pragma once
// The registry of button style families. Registration runs at start-up before any window exists
// and release at program end, both on the main thread; lookups run on the window thread, which is
// the same thread, so the registry takes no lock.
#include <QString>
#include <QStringList>
#include <memory>

#include "widgets/StyledButtonAttributes.h"

namespace ornifex {

// The answer a dialog button gives (none, OK, Cancel, as QDialog's result codes); the families may
// choose a style per answer.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;

// A style family: its name, its class and appearance names, and the five state sets per style.
class IStyledButtonAttributes {
public:
    virtual ~IStyledButtonAttributes() = default;
    // Fills the five sets the caller passes; they arrive holding the library's values.
    virtual void FillStateAttributes(const QString& family, const QString& className,
                                     const QString& appearance, TStyledButtonAttributes& normal,
                                     TStyledButtonAttributes& pressed, TStyledButtonAttributes& selected,
                                     TStyledButtonAttributes& hot, TStyledButtonAttributes& disabled) = 0;
    virtual QString GetFamilyName() const = 0;
    virtual QStringList GetClassNames() const = 0;
    virtual QStringList GetAppearanceNames() const = 0;
    virtual void GetStyleForModalResult(TModalResult modalResult, QString& className,
                                        QString& appearance) const = 0;
};

// Keeps (family->GetFamilyName(), family) for the rest of the run, after any earlier families.
// A null family is ignored.
void RegisterStyleFamily(std::shared_ptr<IStyledButtonAttributes> family);
// Drops that very object (not others of the same name); a family not registered is ignored.
void UnregisterStyleFamily(const std::shared_ptr<IStyledButtonAttributes>& family);
// The first registered family whose name equals name ignoring ASCII case, or null.
std::shared_ptr<IStyledButtonAttributes> FindStyleFamily(const QString& name);

// Equality ignoring the case of ASCII letters only.
bool SameTextAscii(const QString& a, const QString& b);

// A style request resolved against a family.
struct TResolvedStyle {
    QString Family;     // the family's own name
    QString ClassName;  // the family's spelling, or its default for modalResult
    QString Appearance;
};

// Looks up the family, resolves class and appearance (a known name takes the list's spelling, an
// unknown one the modal-result default), fills five fresh sets that carry seed's values, and
// stores them in states. False, with states and resolved untouched, when no family has that name.
bool ApplyStyleFamily(const QString& family, const QString& className, const QString& appearance,
                      TModalResult modalResult, const TStyledButtonAttributes& seed,
                      TStyledButtonStates& states, TResolvedStyle* resolved = nullptr);

}  // namespace ornifex
