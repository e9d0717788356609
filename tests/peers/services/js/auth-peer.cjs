// Drives an auth service with the official auth client and prints what the client made of it as one JSON
// line. Tokens are never printed: only whether they were there and whether they changed.
//   node auth-peer.cjs <auth url> <api key> round <email> <password>
//     sign in, read the user, refresh, read the user again, sign out, then use the old tokens
//   node auth-peer.cjs <auth url> <api key> signin <email> <password> <attempts>
//     sign in that many times and report the last answer
'use strict';
const { AuthClient } = require('@supabase/auth-js');

const [url, apikey, command, email, password, attempts] = process.argv.slice(2);

function client() {
    return new AuthClient({
        url,
        headers: { apikey },
        persistSession: false,
        autoRefreshToken: false,
        detectSessionInUrl: false,
    });
}

function errorOf(error) {
    if (!error) return null;
    return { name: error.name, status: error.status ?? null, code: error.code ?? null, message: error.message };
}

function sessionOf(data) {
    const s = data && data.session;
    if (!s) return null;
    return {
        hasAccessToken: typeof s.access_token === 'string' && s.access_token.length > 0,
        hasRefreshToken: typeof s.refresh_token === 'string' && s.refresh_token.length > 0,
        tokenType: s.token_type ?? null,
        expiresIn: s.expires_in ?? null,
        expiresAtInFuture: typeof s.expires_at === 'number' && s.expires_at * 1000 > Date.now(),
        userEmail: s.user ? s.user.email : null,
    };
}

function userOf(data) {
    const u = data && data.user;
    if (!u) return null;
    return {
        id: u.id ?? null,
        email: u.email ?? null,
        aud: u.aud ?? null,
        provider: u.app_metadata ? u.app_metadata.provider ?? null : null,
        hasCreatedAt: typeof u.created_at === 'string',
        fullName: u.user_metadata ? u.user_metadata.full_name ?? null : null,
    };
}

async function round() {
    const auth = client();
    const out = {};
    const signIn = await auth.signInWithPassword({ email, password });
    out.signIn = { error: errorOf(signIn.error), session: sessionOf(signIn.data), user: userOf(signIn.data) };
    if (signIn.error) return out;
    const first = signIn.data.session;

    const user = await auth.getUser(first.access_token);
    out.getUser = { error: errorOf(user.error), user: userOf(user.data) };

    const refreshed = await auth.refreshSession({ refresh_token: first.refresh_token });
    out.refresh = { error: errorOf(refreshed.error), session: sessionOf(refreshed.data) };
    if (refreshed.error) return out;
    const second = refreshed.data.session;
    out.refresh.newRefreshToken = second.refresh_token !== first.refresh_token;

    const reused = await client().refreshSession({ refresh_token: first.refresh_token });
    out.reusedRefresh = { error: errorOf(reused.error) };

    const userAgain = await auth.getUser(second.access_token);
    out.getUserAfterRefresh = { error: errorOf(userAgain.error), user: userOf(userAgain.data) };

    const signOut = await auth.signOut();
    out.signOut = { error: errorOf(signOut.error) };

    const afterUser = await client().getUser(second.access_token);
    out.getUserAfterSignOut = { error: errorOf(afterUser.error) };
    const afterRefresh = await client().refreshSession({ refresh_token: second.refresh_token });
    out.refreshAfterSignOut = { error: errorOf(afterRefresh.error) };
    return out;
}

async function signIn() {
    const auth = client();
    let last;
    for (let i = 0; i < Number(attempts); ++i) last = await auth.signInWithPassword({ email, password });
    return { error: errorOf(last.error), session: sessionOf(last.data) };
}

const commands = { round, signin: signIn };
if (!commands[command]) {
    console.error(`auth-peer: unknown command ${command}`);
    process.exit(2);
}
commands[command]().then(
    (out) => process.stdout.write(JSON.stringify(out) + '\n'),
    (e) => {
        console.error(`auth-peer: ${e && e.stack ? e.stack : e}`);
        process.exit(1);
    });
