#include "plugin/SettingSwitch.h"

#include "engine/ExactlyEqual.h"

namespace
{
constexpr double switchFadeSeconds = 0.005; // each way
constexpr double latencySwitchSilenceSeconds = 0.02;
} // namespace

SettingSwitch::SettingSwitch (const SnapshotReader& reader, EffectEngine& engineToSwitch, DryDelay& dry)
    : snapshotReader (reader), engine (engineToSwitch), dryDelay (dry)
{
}

void SettingSwitch::begin (const PresetValues& values)
{
    // Counted before the setting is posted, so that the audio thread, which
    // looks at the count before it reads the parameters, never takes a
    // switch whose writes are under way for a finished one.
    switchWritesPending.fetch_add (1);
    ParamSnapshot planned;
    snapshotReader.read (planned);
    snapshotReader.readPlanned (planned, values);
    switchMailbox.post (planned);
}

void SettingSwitch::end()
{
    switchWritesPending.fetch_sub (1);
}

void SettingSwitch::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    switchFade = Fade::idle;
    playedSincePrepare = false;
    switchGain = 1.0f;
    switchGainStep = 1.0f / static_cast<float> (std::max (1.0, std::round (switchFadeSeconds * sampleRate)));
    ParamSnapshot fresh;
    bool writesSettled = false;
    readSettings (fresh, writesSettled);
    if (holdingSwitchSettings && writesSettled)
        holdingSwitchSettings = false;
    engine.params = holdingSwitchSettings ? switchSettings : fresh;
    switchFadesDry = false;
    dryDelay.setLength (engine.latencySamples());
}

bool SettingSwitch::readSettings (ParamSnapshot& fresh, bool& writesSettled)
{
    // The order matters, and every atomic involved is sequentially
    // consistent. The pending count is read first, then the parameters, then
    // the mailbox: a parameter write that `fresh` saw comes after its switch
    // was posted, so that switch is taken here and `fresh` is not used; and
    // a count of zero read first means every switch taken so far is written.
    writesSettled = switchWritesPending.load() == 0;
    snapshotReader.read (fresh);
    if (! switchMailbox.take (switchSettings))
        return false;
    holdingSwitchSettings = true;
    return true;
}

void SettingSwitch::beforeBlock()
{
    ParamSnapshot fresh;
    bool writesSettled = false;
    if (readSettings (fresh, writesSettled))
        startFade();
    // Nothing has sounded since the host prepared us (an LV2 host restores
    // the project's state only after that): the new setting needs no fade.
    if (switchFade == Fade::fadingOut && ! playedSincePrepare)
        jumpToSwitchSettings();

    // While the old sound fades out it keeps its old settings.
    if (switchFade == Fade::fadingOut)
        return;
    if (holdingSwitchSettings && writesSettled)
        holdingSwitchSettings = false;
    const auto& next = holdingSwitchSettings ? switchSettings : fresh;
    if (next.disHq != engine.params.disHq || ! exactlyEqual (next.variation, engine.params.variation))
    {
        // HQ moves the latency, dry signal and all, and a new variation
        // starts every random source over: switched at a silent point as a
        // preset is.
        switchSettings = next;
        startFade();
        if (! playedSincePrepare)
            jumpToSwitchSettings();
        return;
    }
    engine.params = next;
}

bool SettingSwitch::takeSwitchSettings()
{
    engine.params = switchSettings;
    engine.jumpToSettings();
    if (engine.latencySamples() == dryDelay.getLength())
        return false;
    dryDelay.setLength (engine.latencySamples());
    return true;
}

void SettingSwitch::jumpToSwitchSettings()
{
    // Nothing has sounded since prepare, so the dry copies hold silence
    // whatever their length.
    takeSwitchSettings();
    switchFade = Fade::idle;
    switchFadesDry = false;
    switchGain = 1.0f;
}

void SettingSwitch::startFade()
{
    switchFade = Fade::fadingOut;
    if (switchSettings.disHq != engine.params.disHq)
        switchFadesDry = true;
}

void SettingSwitch::afterPiece()
{
    if (switchFade != Fade::fadingOut || switchGain > 0.0f)
        return;
    if (takeSwitchSettings())
    {
        // The latency moved: the signal into the later modules jumps in time
        // here (and HQ's delays start empty), which WOBBLE's and MAGNETIC's
        // lines give out again a few milliseconds on. The sound stays silent
        // until that has passed.
        silentHold = static_cast<int> (std::round (latencySwitchSilenceSeconds * sampleRate));
    }
    switchFade = Fade::fadingIn;
}
