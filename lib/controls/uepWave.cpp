/*
 * Keeps wave bytes and plays them through an exchangeable output. TepWave holds the bytes and, on
 * every load, set or assignment, marks itself modified and calls OnChange; DurationMs walks the
 * RIFF chunks to derive a length. TepWavePlayer listens to its wave's changes to know when its
 * temporary file must be rewritten, and creates a shared Sound for each Play that it hands to the
 * installed output or to a libcanberra context made on first use. Every path that ends a sound
 * (Stop, the output's callback, a failed start) goes through Sound::finish, which keeps a
 * process-wide playing count.
 */
#include "uepWave.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryFile>
#include <QtEndian>

#include <atomic>
#include <canberra.h>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace qj::controls {

TepWave::TepWave() = default;
TepWave::~TepWave() = default;

void TepWave::changed()
{
    m_modified = true;
    if (OnChange)
        OnChange();
}

void TepWave::SetData(const QByteArray &bytes)
{
    m_data = bytes;
    changed();
}

void TepWave::LoadFromStream(QIODevice &stream)
{
    m_data = stream.readAll();
    changed();
}

void TepWave::SaveToStream(QIODevice &stream) const { stream.write(m_data); }

bool TepWave::LoadFromFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    LoadFromStream(f);
    return true;
}

bool TepWave::SaveToFile(const QString &fileName) const
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    SaveToStream(f);
    return f.flush();
}

void TepWave::Assign(const TepWave *other)
{
    // A null other keeps the bytes but still marks the wave modified and fires OnChange.
    if (other)
        m_data = other->m_data;
    changed();
}

int TepWave::DurationMs(const QByteArray &b)
{
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE")
        return -1;
    quint32 byteRate = 0;
    qint64 dataSize = -1;
    // Chunks start after the 12-byte RIFF header; each has a 4-byte id and a little-endian 4-byte
    // size before its body.
    qsizetype at = 12;
    while (at + 8 <= b.size()) {
        const QByteArray id = b.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(b.constData() + at + 4);
        // The byte rate sits 8 bytes into the fmt body, after the format tag, channel count and
        // sample rate.
        if (id == "fmt " && at + 8 + 12 <= b.size())
            byteRate = qFromLittleEndian<quint32>(b.constData() + at + 8 + 8);
        if (id == "data") {
            // The size is clipped to the bytes actually present, so a truncated file yields a
            // shorter length.
            dataSize = qMin<qint64>(size, b.size() - (at + 8));
            break;
        }
        // Odd-sized chunks carry one pad byte, so the next chunk starts on an even offset.
        at += 8 + qsizetype(size) + (size & 1);
    }
    if (byteRate == 0 || dataSize < 0)
        return -1;
    // For example, 88200 data bytes at 44100 bytes per second give 88200 * 1000 / 44100 = 2000 ms;
    // a data chunk met before any fmt chunk leaves the rate at 0 and gives -1.
    return int(dataSize * 1000 / byteRate);
}

namespace {

/// The desktop's sound system through one libcanberra context.
class CanberraOutput : public IWaveOutput {
public:
    CanberraOutput()
    {
        // On failure the context stays null and m_open false, so Start returns false and Cancel
        // does nothing.
        if (ca_context_create(&m_context) != CA_SUCCESS) {
            m_context = nullptr;
            return;
        }
        ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "kelpo", nullptr);
        m_open = ca_context_open(m_context) == CA_SUCCESS;
    }
    ~CanberraOutput() override
    {
        if (m_context)
            ca_context_destroy(m_context);
    }
    bool available() const { return m_open; }

    bool Start(quint32 id, const QString &file, std::function<void()> onFinished) override
    {
        if (!m_open)
            return false;
        ca_proplist *props = nullptr;
        if (ca_proplist_create(&props) != CA_SUCCESS)
            return false;
        ca_proplist_sets(props, CA_PROP_MEDIA_FILENAME, QFile::encodeName(file).constData());
        // libcanberra carries only a void pointer, so the callback lives on the heap: done deletes
        // it after calling it, and a failed play deletes it here.
        auto *finished = new std::function<void()>(std::move(onFinished));
        const int rc = ca_context_play_full(m_context, id, props, &CanberraOutput::done, finished);
        ca_proplist_destroy(props);
        if (rc != CA_SUCCESS) {
            delete finished;
            return false;
        }
        return true;
    }
    void Cancel(quint32 id) override
    {
        if (m_open)
            ca_context_cancel(m_context, id);
    }

private:
    static void done(ca_context *, uint32_t, int, void *userdata)
    {
        auto *finished = static_cast<std::function<void()> *>(userdata);
        (*finished)();
        delete finished;
    }
    ca_context *m_context = nullptr;
    bool m_open = false;
};

// Null selects the desktop output; SetWaveOutput swaps it without taking ownership.
IWaveOutput *installedOutput = nullptr;

CanberraOutput &desktop()
{
    static CanberraOutput output;
    return output;
}

IWaveOutput &output() { return installedOutput ? *installedOutput : desktop(); }

// Counts sounds started and not yet finished across all players; AnyPlaying reads it for
// wpoNoStop.
std::atomic<int> playing{0};
// Each Play takes a fresh id, so Cancel reaches only that player's sound.
std::atomic<quint32> nextId{1};

} // namespace

void SetWaveOutput(IWaveOutput *o) { installedOutput = o; }

bool DesktopSoundAvailable() { return desktop().available(); }

/// One sound on its way: finished once, by the output (any thread) or by a stop.
struct TepWavePlayer::Sound {
    quint32 id = 0;
    bool loop = false;
    std::mutex mutex;
    std::condition_variable cv;
    bool finished = false;
    bool stopped = false;

    // The flag, tested and set under the lock, lets only one of several racing callers decrement
    // the count.
    void finish()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (finished)
                return;
            finished = true;
        }
        --playing;
        cv.notify_all();
    }
};

TepWavePlayer::TepWavePlayer(QObject *owner)
    : QObject(owner)
{
    // Any change to the bytes marks the temporary file stale, so the next start writes a new one.
    m_wave.OnChange = [this] { m_fileStale = true; };
}

TepWavePlayer::~TepWavePlayer() { Stop(); }

quint16 TepWavePlayer::SoundFlags() const
{
    quint16 flags = SND_MEMORY;
    if (m_options & optionBit(wpoAsync))
        flags |= SND_ASYNC;
    if (m_options & optionBit(wpoNoDefault))
        flags |= SND_NODEFAULT;
    if (m_options & optionBit(wpoLoop))
        flags |= SND_LOOP;
    if (m_options & optionBit(wpoNoStop))
        flags |= SND_NOSTOP;
    return flags;
}

bool TepWavePlayer::AnyPlaying() { return playing.load() > 0; }

bool TepWavePlayer::IsPlaying() const
{
    if (!m_sound)
        return false;
    std::lock_guard<std::mutex> lock(m_sound->mutex);
    // A loop also counts as playing between rounds, while finished is true and its replay is
    // queued, until it is stopped.
    return !m_sound->finished || (m_sound->loop && !m_sound->stopped);
}

QString TepWavePlayer::soundFile()
{
    if (!m_file || m_fileStale) {
        // Replacing the pointer destroys the previous QTemporaryFile, which by default removes its
        // file.
        m_file = std::make_unique<QTemporaryFile>(
            QStringLiteral("%1/kelpo-wave-XXXXXX.wav").arg(QDir::tempPath()));
        if (!m_file->open())
            return QString();
        m_file->write(m_wave.Data());
        m_file->flush();
        m_fileStale = false;
    }
    return m_file->fileName();
}

void TepWavePlayer::startSound()
{
    // The local copy, captured by the callbacks, keeps the Sound alive after Stop resets m_sound.
    auto sound = m_sound;
    {
        std::lock_guard<std::mutex> lock(sound->mutex);
        // Clearing finished lets each round of a loop be counted and finished again.
        sound->finished = false;
    }
    ++playing;
    TepWavePlayer *self = this;
    const bool started = output().Start(sound->id, soundFile(), [sound, self] {
        sound->finish();
        // A loop plays its wave again, from the thread of the windows. The check and the post
        // happen under the sound's lock, which Stop (and so the player's end) takes to stop it:
        // either the post reaches a living player or there is none.
        std::lock_guard<std::mutex> lock(sound->mutex);
        if (sound->loop && !sound->stopped)
            QMetaObject::invokeMethod(
                self,
                [sound, self] {
                    // The queued call runs on the player's thread and replays only while this
                    // Sound is still current and not stopped, so a later Play or Stop ends the
                    // loop.
                    if (self->m_sound == sound && !sound->stopped)
                        self->startSound();
                },
                Qt::QueuedConnection);
    });
    // A failed start is marked stopped so a loop no longer reports playing, and finish then undoes
    // the count taken above.
    if (!started) {
        std::lock_guard<std::mutex> lock(sound->mutex);
        sound->stopped = true;
    }
    if (!started)
        sound->finish();
}

void TepWavePlayer::Play()
{
    if (BeforePlay)
        BeforePlay();
    const int duration = TepWave::DurationMs(m_wave.Data());
    const bool noStop = m_options & optionBit(wpoNoStop);
    // BeforePlay and AfterPlay fire whether or not anything plays.
    if (m_enabled && duration >= 0 && !(noStop && AnyPlaying())) {
        // Ending any previous sound first keeps a player to one sound at a time.
        Stop();
        m_sound = std::make_shared<Sound>();
        m_sound->id = nextId++;
        m_sound->loop = m_options & optionBit(wpoLoop);
        startSound();
        // A loop never waits, whatever the options say: waiting for its end would never return.
        const bool async = (m_options & optionBit(wpoAsync)) || m_sound->loop;
        if (!async) {
            std::unique_lock<std::mutex> lock(m_sound->mutex);
            // The wait is bounded by the length plus a second in case the output never calls back:
            // a 2000 ms wave waits at most 3000 ms.
            m_sound->cv.wait_for(lock, std::chrono::milliseconds(duration + 1000),
                                 [s = m_sound.get()] { return s->finished; });
        }
    }
    if (AfterPlay)
        AfterPlay();
}

void TepWavePlayer::Stop()
{
    if (!m_sound)
        return;
    const auto sound = m_sound;
    {
        std::lock_guard<std::mutex> lock(sound->mutex);
        // Setting stopped before Cancel keeps the callback that Cancel triggers from queuing
        // another round of a loop.
        sound->stopped = true;
    }
    output().Cancel(sound->id);
    sound->finish();
    m_sound.reset();
}

} // namespace qj::controls
