// Schema registration: the one procedure that describes a schema source (SchemaTable.h) to the
// runtime's introspection reactor, and the registration functions of the library's three sources.
//
// Each source registers at most once per process. A call while the introspection reactor is not
// ready does nothing and leaves the source to a later call. A run marks its source done before it
// fetches its first type object, so the type getters it calls (which call the registration first)
// return at once; a getter of another source's type runs that source's registration nested, inside
// the open scopes of this one. Runs and the getters' slow paths hold one process-wide lock
// (Kiv::RegistrationRun), so that a getter called on another thread meanwhile waits for the run.
//
// A run that raises leaves its source done (it is never run again), closes every scope it had
// opened on the reactor, so that later registrations are not nested under it, and marks its source
// failed: KivType::registrationFailed() is then true for every type of the source, and
// registrationFailed(source) answers the same for the source.
#pragma once

#include <hwmox/platform/kiv/Registry.h>
#include <hwmox/registration/SchemaTable.h>

namespace Hardware::Mox {

// The registration functions of the three sources, run by their types' getters and at load.
void kivInitHwMox();
void kivInitMoxIrqHam();
void kivInitHwFpga();

// The state of each source, which its type objects point to.
extern Kiv::SchemaSource hwMoxSource;
extern Kiv::SchemaSource moxIrqHamSource;
extern Kiv::SchemaSource hwFpgaSource;

inline bool registrationFailed(Kiv::SchemaSource const& source) { return source.failed; }

namespace schema {

// Registers source unless state is done; see the top of this file.
void registerSource(SourceDef const& source, Kiv::SchemaSource& state);

}  // namespace schema
}  // namespace Hardware::Mox
