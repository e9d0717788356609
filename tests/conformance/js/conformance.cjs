// Drives the loopback SignalR server end with the official JavaScript client over one transport.
// Usage: node conformance.cjs <hub url> <WebSockets|ServerSentEvents|LongPolling>
// Prints one line per passed step; exits 1 with the reason on the first failure.
"use strict";
const signalR = require("@microsoft/signalr");
const assert = require("node:assert/strict");

const [hubUrl, transportName] = process.argv.slice(2);
const transport = signalR.HttpTransportType[transportName];
if (!hubUrl || transport === undefined) {
    console.error("usage: conformance.cjs <hub url> <WebSockets|ServerSentEvents|LongPolling>");
    process.exit(2);
}

const watchdog = setTimeout(() => {
    console.error("FAIL: timed out");
    process.exit(1);
}, 30000);

function step(text) {
    console.log(`ok ${transportName}: ${text}`);
}

function waitFor(register, what, ms = 5000) {
    return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`no ${what} within ${ms} ms`)), ms);
        register((...args) => {
            clearTimeout(timer);
            resolve(args);
        });
    });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function build(token, tokenCalls) {
    return new signalR.HubConnectionBuilder()
        .withUrl(hubUrl, {
            transport,
            accessTokenFactory: () => {
                tokenCalls.count++;
                return token;
            },
        })
        .withAutomaticReconnect([0, 100, 200])
        .withServerTimeout(1500)
        .configureLogging(signalR.LogLevel.None)
        .build();
}

async function rejectedToken() {
    const connection = build("not-a-valid-token", { count: 0 });
    await assert.rejects(connection.start(), (error) => {
        assert.match(String(error.message), /Status code '401'/);
        return true;
    });
    assert.equal(connection.state, signalR.HubConnectionState.Disconnected);
    step("a rejected token is refused at negotiate (401)");
}

async function session() {
    const tokenCalls = { count: 0 };
    const connection = build("token-teacher", tokenCalls);
    const notices = [];
    connection.on("notice", (text) => notices.push(text));

    await connection.start();
    assert.equal(connection.state, signalR.HubConnectionState.Connected);
    assert.ok(connection.connectionId, "connection id after start");
    const tokensAtStart = tokenCalls.count; // negotiate, and the WebSocket asks again
    assert.ok(tokensAtStart >= 1, "the token factory is asked at start");
    step(`connected with a bearer token (${connection.connectionId})`);

    assert.deepEqual(await connection.invoke("Echo", { a: 1, b: [true, null, "x"] }), { a: 1, b: [true, null, "x"] });
    assert.equal(await connection.invoke("add", 2, 3), 5);
    // A void method completes with a null result, as on the stock server.
    assert.equal(await connection.invoke("Nothing"), null);
    step("invoke completes with the result (method names without regard to case)");

    const who = await connection.invoke("WhoAmI");
    assert.deepEqual(who, { connectionId: connection.connectionId, user: "teacher" });
    step("the hub sees the authenticated user");

    await assert.rejects(connection.invoke("Fail", "No such session"), {
        message: "An unexpected error occurred invoking 'Fail' on the server. HubException: No such session",
    });
    await assert.rejects(connection.invoke("Missing", 1), {
        message: "Failed to invoke 'Missing' due to an error on the server. HubException: Method does not exist.",
    });
    await assert.rejects(connection.invoke("Crash"), {
        message: "An unexpected error occurred invoking 'Crash' on the server.",
    });
    assert.equal(await connection.invoke("SlowEcho", "later"), "later");
    step("hub errors carry the server's exact text");

    const noticed = waitFor((done) => connection.on("notice", (text) => text === "hello" && done()), "notice");
    await connection.invoke("Notify", "hello");
    await noticed;
    const sent = waitFor((done) => connection.on("notice", (text) => text === "fire and forget" && done()), "notice");
    await connection.send("Notify", "fire and forget");
    await sent;
    const grouped = waitFor((done) => connection.on("GroupMessage", (text) => done(text)), "group message");
    await connection.invoke("Join", "room 1");
    await connection.invoke("NotifyGroup", "room 1", "to the room");
    assert.deepEqual(await grouped, ["to the room"]);
    step("server messages reach the connection and its group");

    if (transport !== signalR.HttpTransportType.LongPolling) {
        // The client would give up after 1.5 s without a byte; the server's pings keep it connected.
        await sleep(2000);
        assert.equal(connection.state, signalR.HubConnectionState.Connected);
        step("server pings keep an idle connection alive");
    }

    const oldId = connection.connectionId;
    const reconnecting = waitFor((done) => connection.onreconnecting(done), "reconnecting");
    const reconnected = waitFor((done) => connection.onreconnected(done), "reconnected");
    await connection.invoke("CloseMe", "Server restarting");
    const [reason] = await reconnecting;
    assert.equal(reason && reason.message, "Server returned an error on close: Server restarting");
    const [newId] = await reconnected;
    assert.ok(newId && newId !== oldId, "a new connection id after reconnecting");
    assert.ok(tokenCalls.count > tokensAtStart, "the token is asked for again on reconnect");
    assert.deepEqual(await connection.invoke("WhoAmI"), { connectionId: newId, user: "teacher" });
    step("reconnects after a Close with allowReconnect");

    const closed = waitFor((done) => connection.onclose(done), "close");
    await connection.stop();
    const [closeError] = await closed;
    assert.equal(closeError, undefined);
    step("stops cleanly");
}

(async () => {
    try {
        await rejectedToken();
        await session();
        clearTimeout(watchdog);
        console.log(`PASS ${transportName}`);
        process.exit(0);
    } catch (error) {
        console.error(`FAIL ${transportName}: ${error && error.stack ? error.stack : error}`);
        process.exit(1);
    }
})();
