import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { Writable } from 'node:stream';
import path from 'node:path';
import { exchange, fakePrinter } from './support/printers.mjs';
import {
  configFolder, designerDoc, fakeProgram, plant, privateHome, readConfig, startService,
} from './support/service.mjs';
import { mapTexts, redactor } from '../../agent/lib/admin/redact.mjs';
import { LOG_LINES, Log, PROBLEM_LINES } from '../../agent/lib/log.mjs';

test('the report tells what support needs', async (t) => {
  const home = privateHome(t);
  const service = await startService(t, { home });
  const printer = await fakePrinter(t);
  const id = await service.addPrinter(printer.port);
  const { body } = await service.post('/admin/designer/print', { printer: id, doc: designerDoc() });
  await service.ended(body.job.id);
  await printer.close();
  await service.post('/admin/scan');
  await service.post('/admin/scan');
  await service.post('/admin/designer/print', { printer: id, doc: designerDoc() });

  const { status, body: report } = await service.get('/admin/diagnostics');
  assert.equal(status, 200);
  assert.equal(report.versions.node, process.version);
  assert.deepEqual([report.listeners.httpPort, report.listeners.tls], [service.port, false]);
  assert.deepEqual(report.jobs.map((job) => [job.status, job.errorCode]),
    [['failed', 'offline'], ['completed', undefined]]);
  assert.deepEqual(report.alerts.map((alert) => alert.key).sort(), [`job:${id}:failed`, `printer:${id}:offline`]);
  assert.deepEqual([report.counts.printers, report.counts.jobs], [1, 2]);
  assert.deepEqual(report.printers.map((each) => [each.id, each.state, each.host, each.port]),
    [[id, 'offline', '127.0.0.1', printer.port]]);
  assert.ok(report.log.some((line) => line.includes(`job ${body.job.id} completed`)));
});

// Every secret carries this mark; where it stood is told by what follows.
const MARK = 's3cret';

function plantEverywhere(home) {
  mkdirSync(path.join(configFolder(home), 'tls'), { recursive: true });
  const site = { id: `${MARK}-site-id`, origin: `https://${MARK}-site.example`, name: `${MARK} site`, createdAt: 1,
    tokenHash: `${MARK}-hash`, token: `${MARK}-site-token` };
  plant(home, 'settings.json', {
    apiKey: `${MARK}-unknown-key`,
    origins: [`https://${MARK}-origin.example`],
    sites: [site],
    queues: [`${MARK}-queue-of-nobody`],
    printers: [
      { id: 'net-1', name: `Bar http://${MARK}:${MARK}-password@10.0.0.9/`, host: '127.0.0.1', port: 9,
        transport: 'raw', password: `${MARK}-printer-field` },
      { id: 'net-2', name: `Desk ${'0123456789abcdef'.repeat(4)}`, host: '127.0.0.1', port: 9, transport: 'raw' },
    ],
  });
  const job = { id: 'job-1', printerId: 'net-1', printerName: `${MARK}-job-printer`, kind: 'designer', createdAt: 1,
    updatedAt: 1, site: `${MARK}-job-site`, doc: { customer: `${MARK}-job-doc` } };
  plant(home, 'jobs.json', {
    jobs: [
      { ...job, status: 'failed', errorCode: `Failed for ${MARK}` },
      { ...job, id: 'job-2', status: 'failed', errorCode: 'offline', payload: `${MARK}-payload`,
        printerId: `ipp://${MARK}@printer/` },
    ],
  });
  plant(home, 'alerts.json', {
    alerts: [{ id: 'a', key: 'printer:net-9:offline', severity: 'warning', title: `${MARK}-title`,
      message: `${MARK}-message`, note: `${MARK}-note`, createdAt: 1, lastAt: 1, count: 1, read: true }],
  });
  plant(home, 'tls/server.crt', `${MARK}-certificate`);
  plant(home, 'tls/server.key', `-----BEGIN PRIVATE KEY-----\n${MARK}key\n-----END PRIVATE KEY-----\n`);
  plant(home, 'tls/ca.key', `${MARK}-authority`);
  fakeProgram(home, 'lpstat',
    `echo ${MARK}-lpstat >&2; case "$1" in -e) echo EPSON_TM_T20III_Receipt_Printer_01 ;; esac`);
  fakeProgram(home, 'lpadmin', `echo "usb://A/B?serial=${MARK}-lpadmin" >&2; exit 1`);
}

test('the report and the log keep what is private, wherever it stands', async (t) => {
  const home = privateHome(t);
  plantEverywhere(home);
  const service = await startService(t, { home, paper: true,
    env: { SHOP_PASSWORD: `${MARK}-environment`, HTTP_PROXY: `http://u:${MARK}-proxy@localhost/` } });
  const doc = designerDoc({
    businessName: `${MARK}-business`, customer: `${MARK}-customer`, phone: `${MARK}-phone`,
    items: [{ name: `${MARK}-item`, qty: '7', price: '77.77' }],
    qrEnabled: true, qrData: `${MARK}-qr`, footer: `${MARK}-footer`,
  });
  const { body } = await service.post('/admin/designer/print', { printer: 'paper', doc });
  await service.ended(body.job.id);
  await service.post('/admin/scan');
  await service.post('/admin/designer/print', { printer: 'net-1', doc });
  await service.post('/admin/designer/print', { printer: 'paper',
    doc: { ...doc, title: { nested: `${MARK}-nested` } } });
  await service.post('/admin/printers/add-usb', { name: 'x', uri: `usb://A/B?serial=${MARK}-serial` });
  await service.post('/admin/origins/add', { origin: `https://${MARK}-added.example` });
  await service.post(`/admin/${MARK}-path?token=${MARK}-query`);
  await exchange(service.port,
    `POST /admin/settings?${MARK}-raw HTTP/1.1\r\nHost: 127.0.0.1:${service.port}\r\nX-Zemrak-Admin: ${MARK}-wrong\r\n`
    + `Cookie: ${MARK}-cookie\r\nContent-Length: 14\r\nConnection: close\r\n\r\n{"${MARK}-body`);

  const { text, body: report } = await service.get('/admin/diagnostics');
  const own = [MARK, readConfig(home, 'admin.token'), '0123456789abcdef', home, '77.77'];
  for (const [where, output] of Object.entries({ report: text, stdout: service.stdout, stderr: service.stderr })) {
    for (const secret of own) assert.ok(!output.includes(secret),
      `${secret} in ${where}: ${output.slice(Math.max(0, output.indexOf(secret) - 80)).slice(0, 160)}`);
  }
  // What stands beside the secrets is still there, and nothing has come in unnoticed.
  assert.deepEqual(Object.keys(report).sort(), ['alerts', 'counts', 'createdAt', 'errors', 'jobs', 'listeners', 'log',
    'memoryBytes', 'portConflict', 'printers', 'settings', 'uptimeSeconds', 'versions']);
  assert.deepEqual(report.printers.map(({ id, name }) => [id, name]), [
    ['net-1', 'Bar http://…'], ['net-2', 'Desk …'], ['paper', 'Paper'],
    ['cups-EPSON_TM_T20III_Receipt_Printer_01', 'EPSON_TM_T20III_Receipt_Printer_01'],
  ]);
  assert.deepEqual(report.jobs.map((job) => job.errorCode).filter(Boolean), ['offline', 'other', 'offline']);
  assert.deepEqual([report.counts.pairedSites, report.counts.origins], [1, 2]);
  assert.ok(report.errors.some((line) => /HTTPS is off/.test(line)));
});

test('the report tells who held the port last', async (t) => {
  const home = privateHome(t);
  const service = await startService(t, { home });
  const reported = async () => (await service.get('/admin/diagnostics')).body.portConflict;
  assert.equal(await reported(), null);
  const holder = { port: 17731, processId: 4711, program: 'node zemrak-local-print.mjs', userId: 1001, user: 'ali' };
  plant(home, 'port-conflict.json', { at: 1700000000000,
    holders: [{ ...holder, token: MARK }, { port: 17732, user: 7 }, null], more: MARK });
  assert.deepEqual(await reported(), { at: 1700000000000, holders: [holder, { port: 17732 }, {}] });
  for (const other of [{ at: 'today', holders: [] }, { at: 1, holders: {} }, {}]) {
    plant(home, 'port-conflict.json', other);
    assert.equal(await reported(), null);
  }
});

test('texts are looked through for secrets', () => {
  const redact = redactor({ literals: ['متجر الأمل', 'shop.example', 'job'],
    names: ['cups-EPSON_TM_T20III_Receipt_Printer_01'], home: '/home/علي' });
  const uuid = '0f8fad5b-d9cb-469f-a165-70867728950e';
  const cases = [
    [`2030-01-01T00:00:00.000Z info job ${uuid} accepted for net-0123456789ab`, null],
    ['alert raised printer:cups-EPSON_TM_T20III_Receipt_Printer_01:offline', null],
    ['job x failed: interrupted (EACCES_ERR_HTTP_REQUEST_TIMEOUT_LONG)', null],
    ['at run (file:///opt/zemrak-printer/resources/agent/lib/run.mjs:12:3)', null],
    ["open '/home/علي/ملفات/x'", "open '~/ملفات/x'"],
    ['at run (file:///home/%D8%B9%D9%84%D9%8A/zp/run.mjs:12:3)', 'at run (file://~/zp/run.mjs:12:3)'],
    ['ipp://user:pass@printer/q and (usb://A/B?serial=77)', 'ipp://… and (usb://…)'],
    ['paired HTTPS://other.example', 'paired HTTPS://…'],
    ['متجر الأمل at shop.example', '… at …'],
    [`Bearer ${'aB3-_'.repeat(9)}`, 'Bearer …'],
    [`token ${'0123456789abcdef'.repeat(4)}.`, 'token ….'],
    ['key -----BEGIN EC PRIVATE KEY----- abc/def -----END EC PRIVATE KEY----- end', 'key … end'],
    ['cut -----BEGIN EC PRIVATE KEY----- abc/def', 'cut …'],
  ];
  for (const [given, wanted] of cases) assert.equal(redact(given), wanted ?? given);
  assert.deepEqual(mapTexts({ a: ['shop.example', 1, null], b: { c: true } }, redact),
    { a: ['…', 1, null], b: { c: true } });
});

test('the log remembers the last lines, each on one line, and problems longer', () => {
  const log = new Log(null);
  log.error('early');
  for (let n = 0; n < LOG_LINES + 10; n += 1) log.info(`event ${n}`);
  log.warn(`name\r\n2030 info forged${'x'.repeat(2000)}`);
  const lines = log.lines();
  assert.equal(lines.length, LOG_LINES);
  assert.match(lines[0], /event 11$/);
  assert.ok(!/[\r\n]/.test(lines.at(-1)) && lines.at(-1).length <= 500);
  assert.deepEqual(log.problems().map((line) => line.split(' ')[1]), ['error', 'warn']);
  for (let n = 0; n < PROBLEM_LINES; n += 1) log.warn(`problem ${n}`);
  assert.match(log.problems()[0], /problem 0$/);

  const unread = new Writable({ write() {} });
  const heard = new Log(unread);
  for (let n = 0; n < 5000; n += 1) heard.info('x'.repeat(450));
  assert.ok(unread.writableLength < 1024 * 1024 + 500, 'what nobody reads does not pile up');
});
