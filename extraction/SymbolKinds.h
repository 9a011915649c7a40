#pragma once
// The contact forms named by a RELAY attribute value, the kind names shown
// for them, the timer prefix derived from SETTING1 and the keep-relay pin
// roles. Every RELAY table is compared with the whole value, ignoring case.

#include <string>

bool IsAContactSuffix(const std::string& relay);      // make (A) contacts
bool IsBContactSuffix(const std::string& relay);      // break (B) contacts
bool IsCContactSuffix(const std::string& relay);      // changeover (C) contacts
bool IsMcbAuxiliarySuffix(const std::string& relay);  // breaker auxiliary contacts
bool IsMcbAlarmSuffix(const std::string& relay);      // breaker alarm contacts

// The kind name of a RELAY value ("A接点", ...); "" when the value has none.
std::string ContactKindFromSuffix(const std::string& relay);

// Puts the timer prefix that SETTING1 calls for ("オンディレイタイマ",
// "オフディレイタイマ" or "オンオフディレイタイマ") in front of the contact
// word of the kind text, replacing whatever else the kind text held. A kind
// text without a contact word, or a SETTING1 without a delay, is left alone.
void AppendTimerKind(const std::string& setting1, std::string& kind);

// Roles of the two coils of a keep relay.
constexpr int kKeepRoleReset = 0;
constexpr int kKeepRoleSet = 1;

// The role of the coil on pins a and b by OPTION2 ("S(1:2),R(3:4)"): the
// letter just before "(a:b)" (or "(b:a)"), found after the first character,
// decides: S/s SET, R/r RESET, any other letter false (role unchanged).
// True with the role unchanged when neither pair is found.
bool GetKeepPinRole(int& role, int a, int b, const std::string& option2);

// True exactly for the coil pins (1, 2) and (2, 1).
void IsCoilPinPair(bool& flag, int p, int q);
