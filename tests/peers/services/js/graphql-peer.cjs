// Checks GraphQL traffic with the reference implementation and prints one JSON line.
//   node graphql-peer.cjs exchanges <schema.graphql> <exchanges.json>
//     exchanges.json: [{ "name", "query", "variables", "response" }]. Each operation text must parse and
//     validate against the schema, and the response, fed to the reference executor as the root value over
//     that schema with the same variables, must come back equal: a field, type or nesting the operation did
//     not ask for, or a value of the wrong kind, shows as a difference.
//     Prints [{ "name", "problems": [text] }].
//   node graphql-peer.cjs audit <graphql url> <bearer token>
//     Runs the GraphQL-over-HTTP server audits of the reference library against the endpoint.
//     Prints [{ "id", "name", "status", "reason" }]. The token is sent, never printed.
'use strict';
const fs = require('fs');
const { buildSchema, parse, validate, execute, GraphQLError } = require('graphql');
const { serverAudits } = require('graphql-http');

// JSON text with every object's keys sorted: the demo's JSON objects keep their keys in sorted order, not
// in the order of the selection, which no reader of a JSON object may rely on.
function canonical(value) {
    return JSON.stringify(value, (key, v) =>
        v && typeof v === 'object' && !Array.isArray(v)
            ? Object.fromEntries(Object.keys(v).sort().map((k) => [k, v[k]]))
            : v);
}

function checkExchange(schema, exchange) {
    const problems = [];
    let document;
    try {
        document = parse(exchange.query);
    } catch (e) {
        return [`does not parse: ${e.message}`];
    }
    for (const e of validate(schema, document)) problems.push(`does not validate: ${e.message}`);
    if (problems.length) return problems;

    const response = exchange.response;
    if (response === null || typeof response !== 'object' || Array.isArray(response))
        return ['the answer is not a JSON object'];
    for (const key of Object.keys(response))
        if (key !== 'data') problems.push(`the answer has "${key}" beside "data"`);
    const data = response.data;
    if (data === null || typeof data !== 'object') return problems.concat(['the answer has no data object']);

    const result = execute({ schema, document, rootValue: data, variableValues: exchange.variables || {} });
    if (result.errors)
        for (const e of result.errors) problems.push(`the reference executor says: ${e.message}`);
    const expected = canonical({ data });
    const got = canonical({ data: result.data ?? null });
    if (expected !== got) problems.push(`the executor's answer differs:\n  demo:      ${expected}\n  reference: ${got}`);
    return problems;
}

async function exchanges(schemaPath, exchangesPath) {
    const schema = buildSchema(fs.readFileSync(schemaPath, 'utf8'));
    const list = JSON.parse(fs.readFileSync(exchangesPath, 'utf8'));
    return list.map((x) => ({ name: x.name, problems: checkExchange(schema, x) }));
}

async function audit(url, token) {
    const fetchFn = (input, init = {}) => {
        const headers = new Headers(init.headers || {});
        headers.set('authorization', `Bearer ${token}`);
        return fetch(input, { ...init, headers });
    };
    const out = [];
    for (const a of serverAudits({ url, fetchFn })) {
        const r = await a.fn();
        out.push({ id: a.id, name: a.name, status: r.status, reason: r.status === 'ok' ? '' : r.reason });
    }
    return out;
}

const [command, ...args] = process.argv.slice(2);
const commands = { exchanges, audit };
if (!commands[command]) {
    console.error(`graphql-peer: unknown command ${command}`);
    process.exit(2);
}
commands[command](...args).then(
    (out) => process.stdout.write(JSON.stringify(out) + '\n'),
    (e) => {
        console.error(`graphql-peer: ${e instanceof GraphQLError ? e.message : e && e.stack ? e.stack : e}`);
        process.exit(1);
    });
