// Serves the site's folder on 127.0.0.1 as a printing house's web server
// would: its files only, each with its MIME type, and the page's security
// headers. Usage: node web/serve.mjs FOLDER [PORT]; port 0 (the default) takes
// a free one. Prints the address once it listens.
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize, sep } from 'node:path';

export const kHeaders = {
  'Content-Security-Policy': "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'",
  'X-Content-Type-Options': 'nosniff',
  'Referrer-Policy': 'no-referrer',
};

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.json': 'application/manifest+json',
  '.webmanifest': 'application/manifest+json',
};

// Starts serving `root`; resolves to the server once it listens.
export function serve(root, port = 0) {
  const server = createServer(async (request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    } catch {
      response.writeHead(400, kHeaders).end();
      return;
    }
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    const type = kTypes[extname(file)];
    const inside = file.startsWith(normalize(root + sep));
    const found = inside && type && (await stat(file).then((s) => s.isFile(), () => false));
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { ...kHeaders, Allow: 'GET, HEAD' }).end();
    } else if (!found) {
      response.writeHead(404, { ...kHeaders, 'Content-Type': 'text/plain; charset=utf-8' }).end('Not found\n');
    } else {
      // The page's own files change with each build: the browser asks again
      // every time, and the service worker keeps the offline copy.
      response.writeHead(200, { ...kHeaders, 'Content-Type': type, 'Cache-Control': 'no-cache' });
      if (request.method === 'HEAD') response.end();
      else createReadStream(file).pipe(response);
    }
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node web/serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const server = await serve(root, Number(port ?? 0));
  console.log(`http://127.0.0.1:${server.address().port}/`);
}
