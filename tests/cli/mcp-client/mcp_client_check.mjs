// Drives `sellevon-cli mcp` with the official MCP TypeScript SDK client over stdio: the handshake,
// the tool list with every input schema compiled as JSON Schema, tool calls and their errors, and a
// method the server does not know. Usage: node mcp_client_check.mjs PATH_TO_SELLEVON_CLI
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

let Client, StdioClientTransport, getDefaultEnvironment, McpError, EmptyResultSchema, Ajv;
try {
    ({ Client } = await import("@modelcontextprotocol/sdk/client/index.js"));
    ({ StdioClientTransport, getDefaultEnvironment } = await import("@modelcontextprotocol/sdk/client/stdio.js"));
    ({ McpError, EmptyResultSchema } = await import("@modelcontextprotocol/sdk/types.js"));
    Ajv = (await import("ajv")).default;
} catch (error) {
    console.error(`The MCP SDK client is not installed beside this script (${error.message}).`);
    console.error("./dev build and ./dev test install it with npm ci from tests/cli/mcp-client/package-lock.json.");
    process.exit(1);
}

const program = process.argv[2];
assert.ok(program, "usage: node mcp_client_check.mjs PATH_TO_SELLEVON_CLI");

const checks = [];
const check = (name, body) => checks.push({ name, body });
const textOf = (result) => result.content.filter((item) => item.type === "text").map((item) => item.text).join("\n");

// The SDK starts the server with its own minimal environment (no display, no locale, no platform);
// the session's settings and lock files go into a folder of the test's own.
const settings = mkdtempSync(join(tmpdir(), "sellevon-mcp-"));
const documents = mkdtempSync(join(tmpdir(), "sellevon-mcp-files-"));
const transport = new StdioClientTransport({
    command: program,
    args: ["mcp"],
    stderr: "pipe",
    env: { ...getDefaultEnvironment(), SELLEVON_CLI_SETTINGS_DIR: settings },
});
let serverErrors = "";
transport.stderr?.on("data", (chunk) => (serverErrors += chunk));
const client = new Client({ name: "sellevon-tests", version: "1.0.0" });

check("initialize", async () => {
    await client.connect(transport);
    assert.deepEqual(client.getServerVersion(), { name: "sellevon", title: "Quorvane Sellevon", version: "1.0.0" });
    assert.deepEqual(client.getServerCapabilities(), { tools: { listChanged: false } });
    const instructions = client.getInstructions();
    assert.ok(instructions.startsWith("Quorvane Sellevon is a page layout and publishing application."));
    assert.ok(instructions.includes("\nSELLEVON HEADLESS VOCABULARY\n"));
});

check("ping", async () => {
    assert.deepEqual(await client.ping(), {});
});

check("tools/list with valid schemas", async () => {
    const { tools } = await client.listTools();
    assert.equal(tools.length, 40);
    assert.equal(tools[0].name, "document_info");
    assert.equal(tools.at(-1).name, "redo");
    const ajv = new Ajv({ strict: true, allowUnionTypes: true });
    for (const tool of tools) {
        assert.equal(tool.inputSchema.type, "object", tool.name);
        assert.equal(tool.inputSchema.additionalProperties, false, tool.name);
        assert.ok(tool.description.length > 0, tool.name);
        const validate = ajv.compile(tool.inputSchema);
        const required = tool.inputSchema.required ?? [];
        // A call that names none of the required arguments is what the schema refuses.
        assert.equal(validate({}), required.length === 0, tool.name);
        assert.equal(validate({ no_such_argument: 1 }), false, tool.name);
    }
    const open = tools.find((tool) => tool.name === "open_document");
    assert.deepEqual(open.inputSchema.required, ["path"]);
    assert.deepEqual(tools.find((tool) => tool.name === "package").inputSchema.properties.pdf.type, ["boolean", "string"]);
});

const answerOf = (result) => {
    assert.notEqual(result.isError, true, textOf(result));
    return JSON.parse(textOf(result));
};

check("a document made, changed, undone and saved", async () => {
    const none = await client.callTool({ name: "document_info", arguments: {} });
    assert.equal(none.isError, true);
    assert.equal(textOf(none), "No document is open. Use new_document or open_document first.");

    const made = answerOf(await client.callTool({ name: "new_document", arguments: { preset: "Letter", pages: 2 } }));
    assert.equal(made.name, "Untitled-1");
    assert.equal(made.page_count, 2);
    assert.equal(made.settings.width, 612);

    const batch = answerOf(await client.callTool({
        name: "batch",
        arguments: {
            name: "Set up",
            operations: [
                { tool: "document_settings", arguments: { title: "Catalogue" } },
                { tool: "document_settings", arguments: { margins: "10mm" } },
            ],
        },
    }));
    assert.equal(batch.steps.length, 2);
    assert.equal(batch.steps[1].result.margins.top, 28.3465);
    assert.deepEqual(answerOf(await client.callTool({ name: "undo", arguments: {} })).undone, ["Set up"]);

    const path = join(documents, "catalogue.qvlay");
    const saved = answerOf(await client.callTool({ name: "save_document", arguments: { path } }));
    assert.equal(saved.path, path);
    assert.equal(saved.modified, false);
    assert.ok(existsSync(path));
    const refused = await client.callTool({ name: "save_document", arguments: { path: join(documents, "notes.txt") } });
    assert.equal(textOf(refused), '"path" must be a .qvlay or .qvlayt file.');
    assert.equal(answerOf(await client.callTool({ name: "open_document", arguments: { path } })).name, "catalogue");
});

check("a call and its errors", async () => {
    const fonts = answerOf(await client.callTool({ name: "list_fonts", arguments: { search: "zz-no-such-family" } }));
    assert.deepEqual(fonts.installed, []);
    assert.equal(fonts.installed_count, 0);

    const unknownKey = await client.callTool({ name: "open_document", arguments: { path: "a.qvlay", Path: "b" } });
    assert.equal(unknownKey.isError, true);
    assert.equal(textOf(unknownKey), 'Unknown key "Path" in open_document. Accepted keys: path, discard_changes.');

    const missing = await client.callTool({ name: "open_document", arguments: { path: null } });
    assert.equal(textOf(missing), 'open_document needs "path". Arguments: path, discard_changes.');

    const unknownTool = await client.callTool({ name: "no_such_tool", arguments: {} });
    assert.ok(textOf(unknownTool).startsWith("Unknown tool: no_such_tool. Tools: document_info, new_document,"));

    // A picture of the open document: an image item the SDK accepts, then its description.
    const render = await client.callTool({ name: "render_page", arguments: { ppi: 36 } });
    assert.notEqual(render.isError, true);
    assert.equal(render.content[0].type, "image");
    assert.equal(render.content[0].mimeType, "image/png");
    assert.ok(Buffer.from(render.content[0].data, "base64").subarray(1, 4).toString() === "PNG");
    assert.equal(JSON.parse(render.content[1].text).ppi, 36);
    const badRender = await client.callTool({ name: "render_page", arguments: { ppi: 3 } });
    assert.equal(badRender.isError, true);
    assert.equal(textOf(badRender), '"ppi" must be a number from 4 to 2400.');
});

check("unknown method", async () => {
    await assert.rejects(client.request({ method: "resources/list", params: {} }, EmptyResultSchema), (error) => {
        assert.ok(error instanceof McpError);
        assert.equal(error.code, -32601);
        assert.match(error.message, /Method not found: resources\/list/);
        return true;
    });
});

let failed = 0;
for (const { name, body } of checks) {
    try {
        await body();
        console.log(`ok - ${name}`);
    } catch (error) {
        failed += 1;
        console.log(`not ok - ${name}\n${error.stack ?? error}`);
    }
}
await client.close();
rmSync(settings, { recursive: true, force: true });
rmSync(documents, { recursive: true, force: true });
if (!serverErrors.startsWith("sellevon-cli 1.0.0 MCP server ready.\n")) {
    failed += 1;
    console.log(`not ok - standard error of the server: ${JSON.stringify(serverErrors)}`);
}
console.log(`${checks.length + 1 - failed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
