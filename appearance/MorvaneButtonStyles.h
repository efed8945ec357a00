#pragma once
// The program's own button style family "Morvane" for the styled-button library.
// Registration and release run on the main thread (start-up and program end); the library calls
// the family from the window thread.
#include "widgets/StyleRegistry.h"

namespace ornifex {

// Class "Primary"; appearances "Normal", "Header", "Outline". Stateless apart from its name lists.
class TMorvaneButtonStyles : public IStyledButtonAttributes {
public:
    TMorvaneButtonStyles();
    // Family and class are not looked at; the appearance picks the table, ignoring ASCII case,
    // and an unknown one gives the Normal table. Whatever the family does not set (radius,
    // rounded corners) ends up in all five sets as normal had it.
    void FillStateAttributes(const QString& family, const QString& className, const QString& appearance,
                             TStyledButtonAttributes& normal, TStyledButtonAttributes& pressed,
                             TStyledButtonAttributes& selected, TStyledButtonAttributes& hot,
                             TStyledButtonAttributes& disabled) override;
    QString GetFamilyName() const override;
    QStringList GetClassNames() const override;
    QStringList GetAppearanceNames() const override;
    // "Primary" and "Normal" for every dialog answer.
    void GetStyleForModalResult(TModalResult modalResult, QString& className,
                                QString& appearance) const override;

private:
    QStringList FClassNames;
    QStringList FAppearanceNames;
};

// Start-up hook: registers the family before any window exists. Registering twice is ignored.
void RegisterMorvaneButtonStyles();
// Shutdown hook: releases the family; buttons keep the look they were given.
void UnregisterMorvaneButtonStyles();

}  // namespace ornifex
