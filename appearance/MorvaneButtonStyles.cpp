#include "appearance/MorvaneButtonStyles.h"

#include <memory>

#include "appearance/MorvaneStyleTables.h"

namespace ornifex {

namespace {

QStringList ToQStringList(const std::vector<std::string>& names) {
    QStringList list;
    for (const std::string& n : names) list.append(QString::fromStdString(n));
    return list;
}

void SetLook(TStyledButtonAttributes& a, const MorvaneLook& look) {
    a.DrawType = TStyledButtonDrawType::btRoundRect;
    a.ButtonDrawStyle = look.SolidFill ? TButtonDrawStyle::btnSolid : TButtonDrawStyle::btnClear;
    a.BorderDrawStyle = look.SolidBorder ? TBorderDrawStyle::brdSolid : TBorderDrawStyle::brdClear;
    a.ButtonColor = look.ButtonColor;
    a.BorderColor = look.BorderColor;
    a.BorderWidth = look.BorderWidth;
    a.FontColor = look.FontColor;
    a.FontStyle = look.FontStyle;
}

// The registry holds the only reference; this one only finds it again at shutdown.
std::weak_ptr<IStyledButtonAttributes>& Registered() {
    static std::weak_ptr<IStyledButtonAttributes> family;
    return family;
}

static_assert(kColorNone == clNone && kColorDefault == clDefault);

}  // namespace

TMorvaneButtonStyles::TMorvaneButtonStyles()
    : FClassNames(ToQStringList(MorvaneClassNames())),
      FAppearanceNames(ToQStringList(MorvaneAppearanceNames())) {}

void TMorvaneButtonStyles::FillStateAttributes(const QString& /*family*/, const QString& /*className*/,
                                               const QString& appearance, TStyledButtonAttributes& normal,
                                               TStyledButtonAttributes& pressed,
                                               TStyledButtonAttributes& selected,
                                               TStyledButtonAttributes& hot,
                                               TStyledButtonAttributes& disabled) {
    const std::string name = appearance.toStdString();
    FillMorvaneStates(name, normal, pressed, selected, hot, disabled, SetLook);
}

QString TMorvaneButtonStyles::GetFamilyName() const {
    return QString::fromUtf8(kMorvaneFamilyName.data(), static_cast<qsizetype>(kMorvaneFamilyName.size()));
}

QStringList TMorvaneButtonStyles::GetClassNames() const { return FClassNames; }

QStringList TMorvaneButtonStyles::GetAppearanceNames() const { return FAppearanceNames; }

void TMorvaneButtonStyles::GetStyleForModalResult(TModalResult modalResult, QString& className,
                                                  QString& appearance) const {
    const MorvaneStyleName style = MorvaneStyleForModalResult(modalResult);
    className = QString::fromStdString(style.ClassName);
    appearance = QString::fromStdString(style.Appearance);
}

void RegisterMorvaneButtonStyles() {
    if (!Registered().expired()) return;
    auto family = std::make_shared<TMorvaneButtonStyles>();
    Registered() = family;
    RegisterStyleFamily(std::move(family));
}

void UnregisterMorvaneButtonStyles() {
    if (auto family = Registered().lock()) UnregisterStyleFamily(family);
    Registered().reset();
}

}  // namespace ornifex
