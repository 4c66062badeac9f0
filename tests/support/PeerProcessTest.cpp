// The peer programs the tests talk to are seen whole: output, error output, exit code, an
// input kept open until the test closes it; on Linux and under Wine alike.
#include "support/PeerProcess.h"

#include <gtest/gtest.h>

namespace {

const QString Shell = QStringLiteral("/bin/sh");

TEST(PeerProcess, KeepsOutputErrorsAndExitCodeApart)
{
    // Quotes, blanks, a dollar and Czech letters reach the peer as they are, one argument each.
    const QString word = QStringLiteral("Jiří's \"x\" $HOME `a` \\ b");
    const PeerResult run =
        RunPeer(Shell, {QStringLiteral("-c"),
                        QStringLiteral("printf '%s|%s\\n' \"$1\" \"$2\"; echo chyba >&2; exit 3"),
                        QStringLiteral("sh"), word, QString()});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(QString::fromUtf8(run.output), word + QStringLiteral("|\n"));
    EXPECT_EQ(run.errors, QByteArray("chyba\n"));
}

TEST(PeerProcess, APeerKilledBySignalHasNoExitCode)
{
    const PeerResult run = RunPeer(Shell, {QStringLiteral("-c"), QStringLiteral("kill -KILL $$")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, -1);
}

TEST(PeerProcess, AnOpenInputEndsWhenClosed)
{
    PeerProcess peer;
    ASSERT_TRUE(peer.start(
        Shell, {QStringLiteral("-c"), QStringLiteral("echo first; echo READY 7; cat; echo closed")},
        PeerProcess::Input::Open));
    EXPECT_EQ(peer.waitForLine("READY ", 20000), QByteArray("READY 7"));
    EXPECT_FALSE(peer.waitForFinished(300)) << "the input closed by itself";
    peer.closeInput();
    ASSERT_TRUE(peer.waitForFinished(20000));
    EXPECT_EQ(peer.exitCode(), 0);
    EXPECT_EQ(peer.output(), QByteArray("first\nREADY 7\nclosed\n"));
}

TEST(PeerProcess, ALineThatNeverComesEndsTheWait)
{
    PeerProcess peer;
    ASSERT_TRUE(peer.start(Shell, {QStringLiteral("-c"), QStringLiteral("echo other")}));
    EXPECT_TRUE(peer.waitForLine("PORT ", 20000).isEmpty());
    ASSERT_TRUE(peer.waitForFinished(20000));
    EXPECT_EQ(peer.output(), QByteArray("other\n"));
}

TEST(PeerProcess, AHangingPeerIsKilled)
{
    PeerProcess peer;
    ASSERT_TRUE(peer.start(Shell, {QStringLiteral("-c"), QStringLiteral("echo up; exec sleep 600")}));
    EXPECT_EQ(peer.waitForLine("up", 20000), QByteArray("up"));
    EXPECT_FALSE(peer.waitForFinished(200));
    peer.kill();
    ASSERT_TRUE(peer.waitForFinished(20000));
    EXPECT_EQ(peer.exitCode(), -1);
}

} // namespace
