#pragma once
// Names and per-state looks of the "Morvane" button family. No toolkit; any thread.
#include <string>
#include <string_view>
#include <vector>

#include "appearance/MorvaneColors.h"

namespace ornifex {

inline constexpr std::string_view kMorvaneFamilyName = "Morvane";
// ["Primary"] and ["Normal", "Header", "Outline"]; built once, live until program end.
const std::vector<std::string>& MorvaneClassNames();
const std::vector<std::string>& MorvaneAppearanceNames();

struct MorvaneStyleName {
    std::string ClassName;
    std::string Appearance;
};
// The same default for every dialog answer: "Primary", "Normal".
MorvaneStyleName MorvaneStyleForModalResult(int modalResult);

// What the family sets in one state. Every state is a round rectangle with no font style.
struct MorvaneLook {
    bool SolidFill;    // btnSolid when true, btnClear otherwise
    bool SolidBorder;  // brdSolid when true, brdClear otherwise
    TColor ButtonColor;
    TColor BorderColor;
    TColor FontColor;
    int BorderWidth = 0;
    unsigned FontStyle = 0;  // empty set

    friend bool operator==(const MorvaneLook&, const MorvaneLook&) = default;
};

struct MorvaneLooks {
    MorvaneLook Normal, Pressed, Selected, Hot, Disabled;
};

// "Outline" and "Header" (any ASCII case) pick their tables; any other name, the Normal table.
MorvaneLooks MorvaneStateLooks(std::string_view appearance);

// Fills the five sets of any attribute type. Normal gets its row; the other four start as full
// copies of Normal (so whatever the family does not set, such as the corner radius, is Normal's)
// and then get their own rows, which differ from Normal's only in the overridden cells.
// setLook(attributes, look) writes the family's properties into one set.
template <class Attributes, class SetLook>
void FillMorvaneStates(std::string_view appearance, Attributes& normal, Attributes& pressed,
                       Attributes& selected, Attributes& hot, Attributes& disabled, SetLook setLook) {
    const MorvaneLooks looks = MorvaneStateLooks(appearance);
    setLook(normal, looks.Normal);
    pressed = normal;
    selected = normal;
    hot = normal;
    disabled = normal;
    setLook(pressed, looks.Pressed);
    setLook(selected, looks.Selected);
    setLook(hot, looks.Hot);
    setLook(disabled, looks.Disabled);
}

}  // namespace ornifex
