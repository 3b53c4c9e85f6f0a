#pragma once

namespace pondaro {

// Points every entry of ProfileLink (what persistence does to the live profile) at the
// registry's PlayerProManager and EnergyManager: persistence sits below the meta game and never
// includes it. GlobalValue::init calls it; a test that needs the real managers calls it after its reset.
class ProfileLinkWiring {
public:
    static void install();
};

} // namespace pondaro
