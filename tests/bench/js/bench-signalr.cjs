// The official JavaScript client on loopback over one transport: invocation round trips (Echo awaited one
// after another; median and p95) and server-to-client messages per second (Flood(n) pushes n messages; the
// time from the call to the last message, median over batches). bench_signalrclient measures the same
// with our client.
// Usage: node bench-signalr.cjs <hub url> <WebSockets|ServerSentEvents|LongPolling> [calls] [batch] [batches]
// Prints one JSON line: {client, transport, median_ms, p95_ms, msgs_per_s}.
"use strict";
const signalR = require("@microsoft/signalr");

const [hubUrl, transportName, ...counts] = process.argv.slice(2);
const transport = signalR.HttpTransportType[transportName];
if (!hubUrl || transport === undefined) {
    console.error("usage: bench-signalr.cjs <hub url> <WebSockets|ServerSentEvents|LongPolling> [calls] [batch] [batches]");
    process.exit(2);
}
const [calls, batch, batches] = [2000, 1000, 20].map((fallback, i) => Number(counts[i] ?? fallback));
const warmUpCalls = 100;

// Nearest rank, as bench_signalrclient does.
function percentile(samples, share) {
    const sorted = [...samples].sort((a, b) => a - b);
    return sorted[Math.max(1, Math.ceil(share * sorted.length)) - 1];
}

const milliseconds = (since) => Number(process.hrtime.bigint() - since) / 1e6;

async function main() {
    const connection = new signalR.HubConnectionBuilder()
        .withUrl(hubUrl, { transport })
        .configureLogging(signalR.LogLevel.Error)
        .build();
    let received = 0;
    let allReceived = null;
    connection.on("tick", () => {
        if (++received === batch && allReceived)
            allReceived();
    });
    await connection.start();

    let i = 0;
    for (let w = 0; w < warmUpCalls; ++w)
        await connection.invoke("Echo", ++i);
    const roundTrips = [];
    for (let n = 0; n < calls; ++n) {
        const begin = process.hrtime.bigint();
        const echoed = await connection.invoke("Echo", ++i);
        roundTrips.push(milliseconds(begin));
        if (echoed !== i)
            throw new Error(`wrong echo ${echoed} for ${i}`);
    }

    await connection.invoke("Flood", batch);
    const rates = [];
    for (let n = 0; n < batches; ++n) {
        received = 0;
        const begin = process.hrtime.bigint();
        const ticks = new Promise((resolve) => (allReceived = resolve));
        await Promise.all([connection.invoke("Flood", batch), ticks]);
        allReceived = null;
        rates.push(batch / (milliseconds(begin) / 1000));
    }
    await connection.stop();

    console.log(JSON.stringify({
        client: "js",
        transport: transportName,
        median_ms: percentile(roundTrips, 0.5),
        p95_ms: percentile(roundTrips, 0.95),
        msgs_per_s: percentile(rates, 0.5),
    }));
}

main().catch((error) => {
    console.error(`bench-signalr: ${transportName}: ${error.message}`);
    process.exit(1);
});
