#pragma once
// Catalogue keys that more than one file looks up. A key is the Korean text itself, matched byte
// for byte against the catalogue, so each is spelled once here; a key with a single user stays
// beside it. No toolkit here; any thread.

namespace ornifex::keys {

// The start button's captions: idle with the chosen format (also the file managers' entries),
// after an automatic batch, stopping a batch, and closing after a stopped automatic batch.
inline constexpr char kConvertTo[] = "%s 로 변환하기";
inline constexpr char kConverted[] = "%s 로 변환완료";
inline constexpr char kStop[] = "중지";
inline constexpr char kClose[] = "닫기";

}  // namespace ornifex::keys
