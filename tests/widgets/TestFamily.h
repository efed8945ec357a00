#pragma once
// A style family for the library's own tests: every state has its own colours, so a picture or a
// set shows which state was used, and the last call is recorded.
#include <memory>

#include "widgets/StyleRegistry.h"

namespace ornifex::testing_family {

inline constexpr TColor Rgb(int r, int g, int b) {
    return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}

// Fill colours per state, in the order normal, pressed, selected, hot, disabled.
inline constexpr TColor kFill[5] = {Rgb(200, 30, 30), Rgb(30, 160, 30), Rgb(30, 30, 200), Rgb(200, 200, 30),
                                    Rgb(120, 120, 120)};
inline constexpr TColor kBorder = Rgb(10, 10, 10);
inline constexpr TColor kFont = Rgb(250, 250, 250);

// Appearances: "Boxed" (fill and border), "Flat" (neither), "FillOnly", "BorderOnly".
class TestFamily : public IStyledButtonAttributes {
public:
    explicit TestFamily(QString name = QStringLiteral("Test")) : FName(std::move(name)) {}

    void FillStateAttributes(const QString& family, const QString& className, const QString& appearance,
                             TStyledButtonAttributes& normal, TStyledButtonAttributes& pressed,
                             TStyledButtonAttributes& selected, TStyledButtonAttributes& hot,
                             TStyledButtonAttributes& disabled) override {
        LastFamily = family;
        LastClass = className;
        LastAppearance = appearance;
        Received = {normal, pressed, selected, hot, disabled};
        TStyledButtonAttributes* sets[5] = {&normal, &pressed, &selected, &hot, &disabled};
        const bool fill = appearance == "Boxed" || appearance == "FillOnly";
        const bool border = appearance == "Boxed" || appearance == "BorderOnly";
        for (int i = 0; i < 5; ++i) {
            TStyledButtonAttributes& a = *sets[i];
            a.ButtonDrawStyle = fill ? TButtonDrawStyle::btnSolid : TButtonDrawStyle::btnClear;
            a.BorderDrawStyle = border ? TBorderDrawStyle::brdSolid : TBorderDrawStyle::brdClear;
            a.ButtonColor = kFill[i];
            a.BorderColor = kBorder;
            a.FontColor = kFont;
            a.BorderWidth = i + 1;  // marks which slot each set was passed in
            a.DrawType = TStyledButtonDrawType::btRoundRect;
        }
    }
    QString GetFamilyName() const override { return FName; }
    QStringList GetClassNames() const override { return {"Plain", "Fancy"}; }
    QStringList GetAppearanceNames() const override { return {"Boxed", "Flat", "FillOnly", "BorderOnly"}; }
    void GetStyleForModalResult(TModalResult modalResult, QString& className,
                                QString& appearance) const override {
        className = modalResult == mrOk ? "Fancy" : "Plain";
        appearance = modalResult == mrOk ? "Flat" : "Boxed";
    }

    QString LastFamily, LastClass, LastAppearance;
    TStyledButtonStates Received;

private:
    QString FName;
};

// Registers a family for one test and removes it again.
class ScopedFamily {
public:
    explicit ScopedFamily(std::shared_ptr<TestFamily> family) : FFamily(std::move(family)) {
        RegisterStyleFamily(FFamily);
    }
    ~ScopedFamily() { UnregisterStyleFamily(FFamily); }
    ScopedFamily(const ScopedFamily&) = delete;
    ScopedFamily& operator=(const ScopedFamily&) = delete;
    TestFamily& operator*() const { return *FFamily; }
    TestFamily* operator->() const { return FFamily.get(); }
    const std::shared_ptr<TestFamily>& Ptr() const { return FFamily; }

private:
    std::shared_ptr<TestFamily> FFamily;
};

}  // namespace ornifex::testing_family
