#pragma once

#include "engine/EffectEngine.h"
#include "engine/StereoDelay.h"
#include "parameters/SnapshotReader.h"
#include "plugin/SettingsMailbox.h"
#include "presets/PresetValues.h"

#include <algorithm>
#include <atomic>
#include <cmath>

// A preset switch dips the processed sound for a few milliseconds: the old
// settings fade out, the whole new setting takes over at the silent point
// (inside the same block, at a boundary of the engine's pieces) and fades in.
// Smoothed controls would glide on their own, but type switches would jump
// with a click. A restored state, HQ and a new variation switch the same way.
//
// The new setting is worked out before any parameter moves and handed over
// through the mailbox. The parameters are written one by one after that;
// until the last write is done the audio keeps to the handed-over setting, so
// it never runs on a mix of old and new values.
//
// The processor frames the blocks; this unit decides, per block and per
// piece, which setting the engine runs on and how loud the switch lets it be.
class SettingSwitch
{
public:
    using DryDelay = StereoDelay<EffectEngine::maxLatency>;

    // The engine's settings and the dry copies' delay are the ones switched.
    SettingSwitch (const SnapshotReader& reader, EffectEngine& engine, DryDelay& dryDelay);

    // Any thread but the audio thread, around a preset's parameter writes.
    void begin (const PresetValues& values);
    void end();

    // Audio thread, after the engine is prepared: nothing is playing yet, so
    // whatever was chosen before now takes over without a fade.
    void prepare (double sampleRate);

    // Audio thread, once at the start of every block: the settings the
    // engine runs on next.
    void beforeBlock();
    void afterBlock() { playedSincePrepare = true; }

    // A fading switch ends a piece where the fade reaches silence.
    int pieceLength (int wanted) const
    {
        if (switchFade != Fade::fadingOut)
            return wanted;
        return std::min (wanted, std::max (1, static_cast<int> (std::ceil (switchGain / switchGainStep))));
    }

    // Per sample: the gain of the processed signal, then whether the dry one
    // fades with it (a switch that moves the latency fades it too). Read in
    // that order; the last sample of a fade in ends the dry fade.
    float nextWetGain()
    {
        switch (switchFade)
        {
            case Fade::idle:
                return 1.0f;
            case Fade::fadingOut:
                switchGain = std::max (0.0f, switchGain - switchGainStep);
                return switchGain;
            case Fade::fadingIn:
                if (silentHold > 0)
                {
                    --silentHold;
                    return 0.0f;
                }
                switchGain = std::min (1.0f, switchGain + switchGainStep);
                if (switchGain >= 1.0f)
                {
                    switchFade = Fade::idle;
                    switchFadesDry = false;
                }
                return switchGain;
        }
        return 1.0f;
    }
    bool fadesDry() const { return switchFadesDry; }

    // After each piece: at the silent point the new setting takes over.
    void afterPiece();

private:
    enum class Fade
    {
        idle,
        fadingOut,
        fadingIn
    };

    bool readSettings (ParamSnapshot& fresh, bool& writesSettled);
    void startFade();
    // The engine takes the switched-to setting at once; true when that moved
    // the latency (the dry copies then start over at the new length).
    bool takeSwitchSettings();
    void jumpToSwitchSettings();

    const SnapshotReader& snapshotReader;
    EffectEngine& engine;
    DryDelay& dryDelay;
    double sampleRate = 48000.0;

    SettingsMailbox<ParamSnapshot> switchMailbox;
    std::atomic<int> switchWritesPending{ 0 };
    ParamSnapshot switchSettings;       // audio thread: the setting switched to
    bool holdingSwitchSettings = false; // audio thread: its writes are not all done
    Fade switchFade = Fade::idle;
    bool switchFadesDry = false; // the switch moves the latency: the dry signal fades too
    int silentHold = 0;          // samples of silence before the fade in, while new delays fill
    float switchGain = 1.0f, switchGainStep = 1.0f;
    bool playedSincePrepare = false; // audio thread: a block has sounded since prepare
};
