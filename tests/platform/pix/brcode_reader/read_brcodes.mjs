// Reads BR Code payloads, one a line on standard input, and writes for each one line of JSON:
// what the independent reader made of it, or {"error": its message}.
import { parsePix, hasError } from 'pix-utils';
import { createInterface } from 'node:readline';

const lines = createInterface({ input: process.stdin, crlfDelay: Infinity });
for await (const payload of lines) {
    let result;
    try {
        const pix = parsePix(payload);
        result = hasError(pix) ? { error: pix.message } : pix;
    } catch (e) {
        result = { error: String(e) };
    }
    process.stdout.write(JSON.stringify(result) + '\n');
}
