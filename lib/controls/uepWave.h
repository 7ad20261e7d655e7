#pragma once
// Wave bytes and their player (unit uXJGifWavctrl): TepWave keeps the bytes of a wave sound,
// TepWavePlayer plays them through the desktop's sound system (libcanberra). The bytes go to a
// private temporary file, rewritten when they change, since the sound system plays files.
//
// A sound output is a seam: tests install one that records what would play.
#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QIODevice;
class QTemporaryFile;

namespace qj::controls {

class TepWave {
public:
    TepWave();
    ~TepWave();

    /// Replaces the bytes with the whole stream and signals a change.
    void LoadFromStream(QIODevice &stream);
    /// Writes all bytes.
    void SaveToStream(QIODevice &stream) const;
    /// Opens the named file and does the same; false when it cannot be opened.
    bool LoadFromFile(const QString &fileName);
    bool SaveToFile(const QString &fileName) const;
    /// Copies another wave's bytes (none: only signals a change).
    void Assign(const TepWave *other);

    const QByteArray &Data() const { return m_data; }
    void SetData(const QByteArray &bytes);
    bool Modified() const { return m_modified; }
    void SetModified(bool on) { m_modified = on; }
    std::function<void()> OnChange;

    /// The sound's length in milliseconds from a RIFF/WAVE header, or -1 when the bytes are no
    /// wave.
    static int DurationMs(const QByteArray &bytes);

private:
    void changed();
    QByteArray m_data;
    bool m_modified = false;
};

enum TOption { wpoAsync, wpoSync, wpoNoDefault, wpoLoop, wpoNoStop };
using TOptionsSet = quint8;
constexpr TOptionsSet optionBit(TOption o) { return TOptionsSet(1u << o); }

// The platform's sound flags the options stand for.
constexpr quint16 SND_ASYNC = 0x0001, SND_NODEFAULT = 0x0002, SND_MEMORY = 0x0004, SND_LOOP = 0x0008,
                  SND_NOSTOP = 0x0010;

/// Where sounds go. Start plays a wave file and calls onFinished (on any thread) when it ends or
/// is cancelled; false when nothing plays (no sound device).
class IWaveOutput {
public:
    virtual ~IWaveOutput() = default;
    virtual bool Start(quint32 id, const QString &file, std::function<void()> onFinished) = 0;
    virtual void Cancel(quint32 id) = 0;
};

/// Installs an output (null: the desktop's sound system again); the caller keeps it alive.
void SetWaveOutput(IWaveOutput *output);
/// Whether the desktop's sound system can play here (a sound server or device answers).
bool DesktopSoundAvailable();

class TepWavePlayer : public QObject {
    Q_OBJECT
public:
    explicit TepWavePlayer(QObject *owner = nullptr);
    ~TepWavePlayer() override; ///< stops its sound

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    TOptionsSet Options() const { return m_options; }
    void SetOptions(TOptionsSet options) { m_options = options; }
    /// The platform's flags: from memory, plus asynchronous, no default, loop and no stop.
    quint16 SoundFlags() const;
    TepWave &Wave() { return m_wave; }
    void SetWave(const TepWave &wave) { m_wave.Assign(&wave); }
    std::function<void()> BeforePlay;
    std::function<void()> AfterPlay;

    /// Fires BeforePlay; when enabled, plays the wave (waiting for its end with wpoSync, at most
    /// its length and a second; replaying it until stopped with wpoLoop, which never waits);
    /// fires AfterPlay. Bytes that are no wave play nothing, and so does a player with wpoNoStop
    /// while a sound of this program is playing.
    void Play();
    /// Stops this player's sound (and its loop).
    void Stop();
    bool IsPlaying() const;
    /// Whether any sound of this program is playing.
    static bool AnyPlaying();

private:
    struct Sound;
    void startSound();
    QString soundFile();

    TepWave m_wave;
    bool m_enabled = true;
    TOptionsSet m_options = optionBit(wpoSync);
    std::shared_ptr<Sound> m_sound;
    std::unique_ptr<QTemporaryFile> m_file;
    bool m_fileStale = true;
};

} // namespace qj::controls
