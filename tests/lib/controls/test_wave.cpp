// The wave and its player: bytes round trip, options, sync, async, loop, no-stop and bad bytes,
// through a sound output that records what would play; one real-device test.
#include "lib/controls/uepWave.h"
#include "tests/support/FileOnlySuites.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>
#include <thread>

using namespace qj::controls;

namespace {

/// A mono 8 kHz 16-bit PCM wave of the given length.
QByteArray wave(int ms)
{
    // 8000 samples a second at 2 bytes each: 20 ms gives 320 data bytes.
    const quint32 data = quint32(8000 * 2 * ms / 1000);
    QByteArray b;
    auto u32 = [&](quint32 v) {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    };
    auto u16 = [&](quint16 v) {
        char c[2];
        qToLittleEndian(v, c);
        b.append(c, 2);
    };
    b.append("RIFF");
    // Counts the bytes after this field: WAVE, the 24-byte format chunk and the 8-byte data header
    // make 36, then the data.
    u32(36 + data);
    b.append("WAVEfmt ");
    // PCM format chunk: 16 bytes long, format 1, one channel, 8000 Hz, 16000 bytes a second,
    // 2-byte frames, 16 bits.
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    b.append("data");
    u32(data);
    // Zero samples, so the wave is silence.
    b.append(QByteArray(int(data), '\0'));
    return b;
}

/// Records the sounds; finishes them at once, later on another thread, or never.
struct RecordingOutput : IWaveOutput {
    // Set before Play; decides when Start calls the done callback.
    enum class Finish { AtOnce, After50Ms, Never } finish = Finish::AtOnce;
    // The file bytes each Start was given, in order.
    QList<QByteArray> played;
    int cancels = 0;
    // Done callbacks kept with their sound id in Never mode, run only by Cancel.
    std::vector<std::pair<quint32, std::function<void()>>> pending;
    // Threads of After50Ms mode; the destructor joins them so no done runs after the output is
    // gone.
    std::vector<std::thread> threads;
    bool Start(quint32 id, const QString &file, std::function<void()> done) override
    {
        // Reads the file the player hands over, so played holds the bytes as they were when the
        // sound started.
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        played += f.readAll();
        if (finish == Finish::AtOnce)
            done();
        else if (finish == Finish::After50Ms)
            threads.emplace_back([done] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                done();
            });
        else
            pending.emplace_back(id, done);
        return true;
    }
    // Runs each pending callback with this id once and clears it, so a later cancel cannot run it
    // again.
    void Cancel(quint32 id) override
    {
        ++cancels;
        for (auto &[pid, done] : pending)
            if (pid == id && done) {
                done();
                done = nullptr;
            }
    }
    ~RecordingOutput() override
    {
        for (auto &t : threads)
            t.join();
    }
};

// Installs this output for each fixture run and removes it afterwards, so nothing reaches the
// output once it is destroyed.
struct WithOutput : ::testing::Test {
    RecordingOutput output;
    void SetUp() override { SetWaveOutput(&output); }
    void TearDown() override { SetWaveOutput(nullptr); }
};

} // namespace

KELPO_FILE_ONLY_SUITE(Wave);

TEST(Wave, itsBytesRoundTripThroughStreamsAndFilesAndEachChangeIsSignalled)
{
    TepWave w;
    int changes = 0;
    w.OnChange = [&] { ++changes; };
    const QByteArray bytes = wave(20);
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    // Loading sets the bytes and the modified flag and signals one change.
    w.LoadFromStream(in);
    EXPECT_EQ(w.Data(), bytes);
    EXPECT_TRUE(w.Modified());
    QTemporaryDir dir;
    ASSERT_TRUE(w.SaveToFile(dir.filePath(QStringLiteral("a.wav"))));
    TepWave back;
    ASSERT_TRUE(back.LoadFromFile(dir.filePath(QStringLiteral("a.wav"))));
    EXPECT_EQ(back.Data(), bytes);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    back.SaveToStream(out);
    EXPECT_EQ(out.data(), bytes);
    TepWave copy;
    // copy has no change handler, so only w's changes are counted.
    copy.Assign(&w);
    EXPECT_EQ(copy.Data(), bytes);
    w.Assign(nullptr);
    EXPECT_EQ(w.Data(), bytes) << "from nothing only a change is signalled";
    // One change from the load and one from assigning nothing.
    EXPECT_EQ(changes, 2);
    // 320 data bytes at 16000 bytes a second give 20 ms; bytes that are not a wave give -1.
    EXPECT_EQ(TepWave::DurationMs(bytes), 20);
    EXPECT_EQ(TepWave::DurationMs(QByteArray("not a wave")), -1);
}

KELPO_FILE_ONLY_SUITE(WavePlayer);

TEST(WavePlayer, theOptionsGiveTheSoundFlags)
{
    TepWavePlayer p;
    struct Case {
        TOptionsSet options;
        quint16 flags;
    };
    // SND_MEMORY is in every case; sync adds nothing and each other option adds its own flag.
    const Case cases[] = {
        {optionBit(wpoSync), SND_MEMORY},
        {optionBit(wpoAsync), SND_MEMORY | SND_ASYNC},
        {TOptionsSet(optionBit(wpoAsync) | optionBit(wpoLoop)), SND_MEMORY | SND_ASYNC | SND_LOOP},
        {optionBit(wpoNoDefault), SND_MEMORY | SND_NODEFAULT},
        {optionBit(wpoNoStop), SND_MEMORY | SND_NOSTOP},
    };
    EXPECT_EQ(p.Options(), optionBit(wpoSync)) << "the default";
    EXPECT_TRUE(p.Enabled());
    for (const Case &c : cases) {
        p.SetOptions(c.options);
        EXPECT_EQ(p.SoundFlags(), c.flags) << int(c.options);
    }
}

KELPO_FILE_ONLY_SUITE(WithOutput);

TEST_F(WithOutput, aDisabledPlayerOrBadBytesPlayNothingButBothEventsFire)
{
    TepWavePlayer p;
    QStringList events;
    p.BeforePlay = [&] { events += QStringLiteral("before"); };
    p.AfterPlay = [&] { events += QStringLiteral("after"); };
    p.Wave().SetData(wave(10));
    // Disabled here, and with bad bytes below: both events still fire but nothing reaches the
    // output.
    p.SetEnabled(false);
    p.Play();
    p.SetEnabled(true);
    p.Wave().SetData(QByteArray("RIFF....junk"));
    p.Play();
    EXPECT_TRUE(output.played.isEmpty());
    EXPECT_EQ(events, QStringList({"before", "after", "before", "after"}));
    p.Wave().SetData(wave(10));
    // Played only once valid bytes are set back, and with those bytes.
    p.Play();
    ASSERT_EQ(output.played.size(), 1);
    EXPECT_EQ(output.played.first(), wave(10)) << "the bytes as they are now";
}

TEST_F(WithOutput, syncWaitsForTheEndAndAsyncReturnsAtOnce)
{
    TepWavePlayer p;
    p.Wave().SetData(wave(10));
    output.finish = RecordingOutput::Finish::After50Ms;
    QElapsedTimer t;
    t.start();
    // Sync Play returns only after done runs on the other thread; 45 allows timer slack on the 50
    // ms.
    p.Play();
    EXPECT_GE(t.elapsed(), 45) << "sync waits for the finish";
    EXPECT_FALSE(p.IsPlaying());

    output.finish = RecordingOutput::Finish::Never;
    t.restart();
    // With no finish, sync gives up after the wave's length plus a second, here 10 + 1000 ms.
    p.Play();
    EXPECT_GE(t.elapsed(), 1000) << "at most the length and a second";
    EXPECT_LT(t.elapsed(), 3000);

    p.SetOptions(optionBit(wpoAsync));
    t.restart();
    // Async returns at once and the sound counts as playing until Stop.
    p.Play();
    EXPECT_LT(t.elapsed(), 200);
    EXPECT_TRUE(p.IsPlaying());
    p.Stop();
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_FALSE(TepWavePlayer::AnyPlaying());
}

TEST_F(WithOutput, aLoopWithSyncReturnsAndReplaysUntilStopped)
{
    TepWavePlayer p;
    p.Wave().SetData(wave(10));
    p.SetOptions(TOptionsSet(optionBit(wpoSync) | optionBit(wpoLoop)));
    output.finish = RecordingOutput::Finish::AtOnce;
    // Loop overrides the wait; each finish starts the sound again as events are processed, so two
    // rounds give at least three plays.
    p.Play(); // must return although sync
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_GE(output.played.size(), 3) << "played again on each finish";
    EXPECT_TRUE(p.IsPlaying());
    p.Stop();
    // After Stop, processing events adds no plays.
    const int played = output.played.size();
    QCoreApplication::processEvents();
    EXPECT_EQ(output.played.size(), played) << "no more after the stop";
}

TEST_F(WithOutput, noStopPlaysNothingWhileAnotherSoundPlays)
{
    // With no finish, first keeps playing until it is stopped.
    output.finish = RecordingOutput::Finish::Never;
    TepWavePlayer first, second;
    first.Wave().SetData(wave(10));
    second.Wave().SetData(wave(20));
    first.SetOptions(optionBit(wpoAsync));
    second.SetOptions(TOptionsSet(optionBit(wpoAsync) | optionBit(wpoNoStop)));
    first.Play();
    // second has wpoNoStop, so it plays nothing while first plays and plays once first is stopped.
    second.Play();
    EXPECT_EQ(output.played.size(), 1);
    first.Stop();
    second.Play();
    EXPECT_EQ(output.played.size(), 2);
    // Stopped so no sound stays pending at the end.
    second.Stop();
}

KELPO_FILE_ONLY_SUITE(WavePlayerDevice);

TEST(WavePlayerDevice, aShortWavePlaysOnTheDesktopsSoundSystem)
{
    // Skipped where DesktopSoundAvailable is false.
    if (!DesktopSoundAvailable())
        GTEST_SKIP() << "no sound server or device answers on this machine";
    TepWavePlayer p;
    p.Wave().SetData(wave(100));
    QElapsedTimer t;
    t.start();
    // Sync Play of a 100 ms wave must return within 1.5 s on a real device.
    p.Play();
    EXPECT_LT(t.elapsed(), 1500);
}
