#pragma once

#include <optional>

#include "RunSettings.h"

// Where a run's settings come from: the dialog's controls, or a command line.
class IRunSettingsSource {
public:
    virtual ~IRunSettingsSource() = default;

    // The settings as they stand now; none when a field fails its check (the
    // source has reported it).
    virtual std::optional<RunSettings> ReadSettings() = 0;
};

// Settings given once, as a command line gives them: every read gives them
// as they are.
class GivenSettings final : public IRunSettingsSource {
public:
    explicit GivenSettings(const RunSettings& settings) : m_settings(settings) {}
    std::optional<RunSettings> ReadSettings() override { return m_settings; }

private:
    const RunSettings& m_settings;
};
