#include "appearance/MorvaneStyleTables.h"

#include "engine/Text.h"

namespace ornifex {

namespace {

MorvaneLooks NormalLooks(const MorvaneColors& c) {
    const MorvaneLook normal{true, true, c.Accent, c.Accent, c.White};
    MorvaneLook hot = normal;
    hot.ButtonColor = c.AccentLight;
    MorvaneLook disabled = normal;
    disabled.ButtonColor = c.White;
    disabled.BorderColor = c.Silver;
    disabled.FontColor = c.Silver;
    disabled.BorderWidth = 0;
    return {normal, normal, normal, hot, disabled};
}

MorvaneLooks HeaderLooks(const MorvaneColors& c) {
    const MorvaneLook normal{false, true, c.White, c.Black, c.Black};
    const MorvaneLook down{true, false, c.Accent, c.Accent, c.White};
    MorvaneLook selected = down;
    selected.ButtonColor = c.AccentLight;
    MorvaneLook disabled = normal;
    disabled.BorderColor = c.HeaderDisabledBorder;
    disabled.FontColor = c.HeaderDisabledText;
    return {normal, down, selected, down, disabled};
}

MorvaneLooks OutlineLooks(const MorvaneColors& c) {
    const MorvaneLook normal{false, true, c.Accent, c.Accent, c.Black};
    MorvaneLook pressed = normal;
    pressed.SolidFill = true;
    pressed.FontColor = c.White;
    MorvaneLook light = pressed;
    light.ButtonColor = c.AccentLight;
    MorvaneLook disabled = normal;
    disabled.BorderColor = c.OutlineDisabledBorder;
    disabled.FontColor = c.OutlineDisabledText;
    return {normal, pressed, light, light, disabled};
}

}  // namespace

const std::vector<std::string>& MorvaneClassNames() {
    static const std::vector<std::string> names{"Primary"};
    return names;
}

const std::vector<std::string>& MorvaneAppearanceNames() {
    static const std::vector<std::string> names{"Normal", "Header", "Outline"};
    return names;
}

MorvaneStyleName MorvaneStyleForModalResult(int /*modalResult*/) { return {"Primary", "Normal"}; }

MorvaneLooks MorvaneStateLooks(std::string_view appearance) {
    const MorvaneColors& colors = GetMorvaneColors();
    if (EqualsIgnoringCase(appearance, "Outline")) return OutlineLooks(colors);
    if (EqualsIgnoringCase(appearance, "Header")) return HeaderLooks(colors);
    return NormalLooks(colors);
}

}  // namespace ornifex
