// RtuRequestFramer: cuts the bytes a detector receives into frames the way the
// detector's Modbus stack does, by the length its function code announces and
// the CRC, instead of by silence alone.
//
// On a loaded machine a peer's thread can be held off the processor for longer
// than the gap between two writes of the program (the 5-byte pre-send and the
// request 20 ms later, or a retry after a timeout); it then reads both at once.
// Framing by silence would count one broken frame where there were two; this
// framer finds every whole request in what arrived, and hands the bytes before
// it (a pre-send, noise) out as a broken frame of their own.
//
//     RtuRequestFramer framer;
//     for (const QByteArray &frame : framer.feed(bytesJustRead)) answer(frame);
//     ...on a silence: for (const QByteArray &frame : framer.flush()) answer(frame);
#pragma once

#include <QByteArray>
#include <QVector>

class RtuRequestFramer
{
public:
    // Adds received bytes; returns the frames that are now complete, oldest
    // first: each whole request (length and CRC), preceded by the bytes that
    // came before it as a separate frame.
    QVector<QByteArray> feed(const QByteArray &bytes);
    // When the line fell silent: the bytes still held, as frames. Whole
    // requests among them are cut out as above; the rest (a pre-send, a
    // broken frame, a request of unknown function) is one frame each.
    QVector<QByteArray> flush();
    bool hasPending() const { return !m_pending.isEmpty(); }

    // Length of the request that starts at `offset` in `bytes`, from its
    // function code (and byte count): 0 while the bytes that decide it have
    // not arrived, -1 for a function the detector does not know.
    static int requestLength(const QByteArray &bytes, int offset);

private:
    QByteArray m_pending;
};

// Puts the calling thread of a simulated detector at real-time priority where
// the system allows it (root, or a real-time limit), so that the test run's
// own load (a compiler, the other test) does not hold the detector off the
// processor for longer than the gaps the program leaves between its writes.
// Without the right it changes nothing; the framing above still counts every
// request. The thread only ever blocks in poll() or sleeps between replies.
void raiseDetectorThreadPriority();
