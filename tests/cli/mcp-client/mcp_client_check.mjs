// Drives `sellevon-cli mcp` with the official MCP TypeScript SDK client over stdio: the handshake,
// the tool list with every input schema compiled as JSON Schema, tool calls and their errors, a small
// document built call by call as an agent builds one, and a method the server does not know.
// Usage: node mcp_client_check.mjs PATH_TO_SELLEVON_CLI
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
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

const call = (name, args = {}) => client.callTool({ name, arguments: args });
const PNG_SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

// What an agent does: a document with a spot colour, a paragraph style, threaded text, a table, a
// picture, a PDF, a check, an undo, a refusal, and a round trip through the file.
check("an agent builds a small document", async () => {
    const made = answerOf(await call("new_document", { preset: "A4", pages: 1, discard_changes: true }));
    assert.equal(made.page_count, 1);

    const spot = answerOf(await call("swatches", { op: "create", kind: "spot", name: "Signal Red", color: "cmyk(0,90,80,0)" }));
    assert.deepEqual([spot.name, spot.kind, spot.color], ["Signal Red", "spot", "spot:Signal Red cmyk(0,90,80,0)"]);
    assert.ok(Number.isInteger(spot.id));

    const style = answerOf(await call("styles", {
        op: "create", kind: "paragraph", name: "Body", props: { size: 11, leading: 14, color: "Signal Red" },
    }));
    assert.equal(style.name, "Body");
    assert.deepEqual(style.props, { color: "Signal Red", leading: 14, size: 11 });

    const objects = answerOf(await call("create_objects", {
        objects: [
            { type: "text_frame", name: "Lead", x: "20mm", y: "20mm", width: "80mm", height: "20mm" },
            { type: "text_frame", name: "Follow", x: "20mm", y: "50mm", width: "80mm", height: "60mm", thread_from: "Lead" },
            { type: "rectangle", x: "110mm", y: "20mm", width: "60mm", height: "40mm", fill: "Signal Red" },
        ],
    }));
    const [lead, follow, rectangle] = objects.created;
    assert.deepEqual(objects.created.map((item) => item.type), ["text_frame", "text_frame", "rectangle"]);
    assert.ok([lead.id, follow.id, rectangle.id].every(Number.isInteger));
    assert.equal(follow.story, lead.story);
    assert.equal(follow.thread_index, 1);
    assert.deepEqual(objects.threads, [{ story: lead.story, frames: [lead.id, follow.id] }]);

    const paragraphs = Array.from({ length: 6 }, (_, index) => ({ style: "Body", text: `Paragraph ${index + 1} of the catalogue text, long enough to wrap over a few lines.` }));
    const set = answerOf(await call("set_text", { object: lead.id, paragraphs }));
    assert.equal(set.fits, true);
    assert.equal(set.story, lead.story);
    assert.equal(set.paragraphs, 6);
    assert.deepEqual(set.frames, [lead.id, follow.id]);

    const text = answerOf(await call("get_text", { story: lead.story, detail: "runs" }));
    assert.equal(text.overset_characters, 0);
    assert.equal(text.paragraph_list.length, 6);
    assert.deepEqual(text.paragraph_list.map((paragraph) => paragraph.style), Array(6).fill("Body"));
    assert.equal(text.paragraph_list[5].text, paragraphs[5].text);

    const table = answerOf(await call("tables", { op: "create", object: "Lead", at: "end", rows: 2, columns: 2, cells: [["Item", "Price"], ["Chair", "40"]] }));
    assert.ok(Number.isInteger(table.table));
    assert.equal(table.story, lead.story);
    assert.equal(table.fits, true);
    assert.deepEqual(table.cells, [["Item", "Price"], ["Chair", "40"]]);
    const anchored = answerOf(await call("get_text", { story: lead.story }));
    assert.deepEqual(anchored.anchors, [{ at: table.at, kind: "table", table: table.table }]);

    const render = await call("render_page", { page: 1, ppi: 24 });
    assert.notEqual(render.isError, true, textOf(render));
    assert.equal(render.content[0].type, "image");
    assert.equal(render.content[0].mimeType, "image/png");
    const png = Buffer.from(render.content[0].data, "base64");
    assert.deepEqual(png.subarray(0, 8), PNG_SIGNATURE);
    // The IHDR chunk holds the picture's size: A4 at 24 ppi is 198 x 281 pixels.
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [198, 281]);
    const described = JSON.parse(render.content[1].text);
    assert.deepEqual(described.size, [198, 281]);
    assert.equal(described.objects_painted, 3);

    const pdfPath = join(documents, "catalogue.pdf");
    const pdf = await call("export_pdf", { path: pdfPath });
    assert.equal(answerOf(pdf).pages, 1);
    assert.ok(existsSync(pdfPath));
    assert.equal(readFileSync(pdfPath).subarray(0, 5).toString(), "%PDF-");

    const preflight = answerOf(await call("preflight"));
    assert.equal(preflight.profile, "[Basic]");
    assert.equal(preflight.layout_complete, true);
    assert.ok(Array.isArray(preflight.categories));

    const undone = answerOf(await call("undo"));
    assert.deepEqual(undone.undone, ["Table"]);
    const gone = await call("tables", { op: "get", table: table.table });
    assert.equal(gone.isError, true);
    assert.equal(textOf(gone), `There is no table ${table.table}.`);

    const refused = await call("tables", { op: "create", object: "No such frame", rows: 1, columns: 1 });
    assert.equal(refused.isError, true);
    assert.equal(refused.content.length, 1);
    assert.equal(refused.content[0].type, "text");
    assert.match(textOf(refused), /^There is no object named "No such frame"/);

    const path = join(documents, "agent.qvlay");
    assert.equal(answerOf(await call("save_document", { path })).modified, false);
    const opened = answerOf(await call("open_document", { path }));
    assert.equal(opened.name, "agent");
    assert.equal(opened.page_count, 1);
    const reread = answerOf(await call("get_text", { object: "Follow", detail: "runs" }));
    assert.deepEqual(reread.frames, [lead.id, follow.id]);
    assert.equal(reread.paragraph_list[0].style, "Body");
    assert.equal(reread.anchors, undefined);
    const swatches = answerOf(await call("swatches", { op: "list" }));
    const reopenedSpot = swatches.swatches.find((swatch) => swatch.name === "Signal Red");
    assert.deepEqual([reopenedSpot.kind, reopenedSpot.used], ["spot", true]);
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
