#pragma once
// The pictures of the settings and profile screens: the on/off switch, the glass strip behind a
// row, and the small stat tile of the profile. Registered by the screens when they are built.
namespace ludo::art::lobby::options {

// "Options/SwitchOff", "Options/SwitchOn", "Options/Row", "Options/Stat". Safe to call more than once.
void RegisterOptionsArt();

}  // namespace ludo::art::lobby::options
