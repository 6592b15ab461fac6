import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';

// The deployment's settings: the build passes the file it configured with,
// so the interface and the native side always share one.
const deployment = process.env.TAVREL_CONFIG ?? fileURLToPath(new URL('../config/local.json', import.meta.url));

export default defineConfig({
  plugins: [react(), tailwindcss()],
  resolve: { alias: { '@deployment': deployment } },
  server: { port: 5173, strictPort: true },
  build: { chunkSizeWarningLimit: 2000 },
  test: {
    // Models and clients run in Node; files that draw ask for a DOM themselves.
    environment: 'node',
    include: ['src/**/*.test.{ts,tsx}'],
  },
});
