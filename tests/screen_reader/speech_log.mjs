// What speech-dispatcher actually played, read from its own log (log level 5): the ground truth of
// what a listener heard, not what Orca meant to say. Each message Orca sends is queued (reply 225
// with its number), then begins to play (701), reaches the words Orca marked (700, one mark per
// word, named "start:end" after the word's place in the text), and either ends (702) or is cut off
// by a later one (703). A message that never began was dropped from the queue unheard. The marks
// are reported by the server's playback thread as the sound reaches them, so a cut-off message was
// heard up to its last mark. Each event's reply names the message, then the client.

import { openSync, readSync, closeSync, fstatSync } from 'node:fs';
import { StringDecoder } from 'node:string_decoder';

const ENTRY = /^\[\w{3} \w{3} +\d+ (\d\d):(\d\d):(\d\d) \d{4} : (\d+)\] speechd: +/m;

/** The plain text of Orca's SSML: tags dropped, entities read. */
export function ssmlText(ssml) {
    return ssml
        .replace(/<[^>]*>/g, '')
        .replace(/&lt;/g, '<')
        .replace(/&gt;/g, '>')
        .replace(/&quot;/g, '"')
        .replace(/&apos;/g, "'")
        .replace(/&amp;/g, '&');
}

/** Splits the log into entries: { ms (of the day), text }. */
function entriesOf(text) {
    const entries = [];
    const parts = text.split(/(?=^\[\w{3} \w{3} +\d+ \d\d:\d\d:\d\d \d{4} : \d+\] speechd:)/m);
    for (const part of parts) {
        const match = part.match(ENTRY);
        if (match) {
            const [, h, m, s, us] = match;
            const ms = ((Number(h) * 60 + Number(m)) * 60 + Number(s)) * 1000 + Number(us) / 1000;
            entries.push({ ms, text: part.slice(match[0].length) });
        }
    }
    return entries;
}

/**
 * The messages of a log, in the order they were queued: { id, text, queuedAt, beganAt, endedAt,
 * outcome: 'played' | 'cut' | 'dropped' | 'playing' | 'queued', heard }. `heard` is the text up to
 * the end of the last word reached (all of it when played whole).
 */
export function messagesOf(logText) {
    const messages = new Map();
    let queuedText = null;
    for (const { ms, text } of entriesOf(logText)) {
        let match;
        if ((match = text.match(/^Queueing message \|([\s\S]*)\| with priority (\d+)/))) {
            queuedText = { text: ssmlText(match[1]), at: ms, priority: Number(match[2]) };
        } else if ((match = text.match(/^\d+:REPLY:\|225-(\d+)/)) && queuedText !== null) {
            const id = Number(match[1]);
            messages.set(id, {
                id,
                text: queuedText.text,
                priority: queuedText.priority,
                queuedAt: queuedText.at,
                beganAt: null,
                endedAt: null,
                outcome: 'queued',
                reached: 0,
            });
            queuedText = null;
        } else if ((match = text.match(/^\d+:REPLY:\|(70[0-3])-(\d+)\r?\n70\d-\d+\r?\n(?:700-([^\r\n]+)\r?\n)?/))) {
            const message = messages.get(Number(match[2]));
            if (message === undefined) {
                continue;
            }
            const [, event, , mark] = match;
            if (event === '701') {
                message.beganAt = ms;
                message.outcome = 'playing';
            } else if (event === '700' && mark !== undefined) {
                const word = mark.match(/^(\d+):(\d+)$/);
                if (word) {
                    message.reached = Math.max(message.reached, Number(word[2]));
                }
            } else if (event === '702') {
                message.endedAt = ms;
                message.outcome = 'played';
                message.reached = message.text.length;
            } else if (event === '703') {
                message.endedAt = ms;
                message.outcome = message.beganAt === null ? 'dropped' : 'cut';
            }
        }
    }
    return Array.from(messages.values(), (message) => {
        const { reached, ...rest } = message;
        return { ...rest, heard: message.text.slice(0, reached) };
    });
}

/** One line per message, for a person to read: when, how, what. */
export function describeMessages(messages, since = messages[0]?.queuedAt ?? 0) {
    const marks = { played: '  played', cut: '     CUT', dropped: ' DROPPED', playing: ' playing', queued: '  queued' };
    return messages
        .map((m) => {
            const at = ((m.queuedAt - since) / 1000).toFixed(2).padStart(7);
            const text = m.outcome === 'cut' ? `${m.heard} ✂ [${m.text.slice(m.heard.length)}]` : m.text;
            return `${at}s ${marks[m.outcome]}: ${text}`;
        })
        .join('\n');
}

/** Reads a growing log from where it was last read; knows when speech has gone quiet. */
export class SpeechLog {
    constructor(path) {
        this.path = path;
        this.text = '';
        this.offset = 0;
        this.decoder = new StringDecoder('utf8');
        this.pending = '';
        this.messages = [];
    }

    /** Reads what was added since last time; returns the messages so far. */
    update() {
        let fd;
        try {
            fd = openSync(this.path, 'r');
        } catch {
            return (this.messages = []);
        }
        try {
            const size = fstatSync(fd).size;
            if (size > this.offset) {
                const buffer = Buffer.alloc(size - this.offset);
                readSync(fd, buffer, 0, buffer.length, this.offset);
                this.offset = size;
                this.pending += this.decoder.write(buffer);
                // The log at this level is large: only the entries about messages are kept, once
                // whole (an entry is whole when the next one has begun).
                const lastEntry = this.pending.lastIndexOf('\n[');
                if (lastEntry >= 0) {
                    const whole = this.pending.slice(0, lastEntry + 1);
                    this.pending = this.pending.slice(lastEntry + 1);
                    this.text += whole
                        .split(/(?=^\[)/m)
                        .filter((entry) => /speechd: +(Queueing message|\d+:REPLY:\|(225|70[0-3])-)/.test(entry))
                        .join('');
                }
            }
        } finally {
            closeSync(fd);
        }
        this.messages = messagesOf(this.text);
        return this.messages;
    }

    /** A mark: messages after it are the ones counted by since(). */
    mark() {
        this.update();
        return this.messages.length;
    }

    since(mark) {
        this.update();
        return this.messages.slice(mark);
    }
}
