#pragma once

// Namespace of the higher library: device configuration and preset rules, project and scenario
// stores, libraries, simulation and device handling. Builds on Zan.
namespace Qel {
}
