#pragma once
// Pictures of the country picker: the flag of every country ("Flags/in", from the colour emoji
// font's regional-indicator flags), the neutral flag "Flags/default_country" for a country
// without one, and the picker's search box, row card and clear button ("Country/SearchField", "Country/Row",
// "Country/CancelSearch").
// Registered by a call rather than by static objects, which a static library may drop at link time.
#include <string>

namespace ludo::art::country {

// Registers the pictures once; later calls do nothing.
void RegisterCountryArt();

// Whether the emoji font has a flag for the two-letter code ("IN", "in"): false for anything
// else, which the "Flags/" recipe draws as the default flag.
bool HasFlag(const std::string& short_name);

}  // namespace ludo::art::country
