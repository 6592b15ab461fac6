// The room page, served by tavrel-cloud under its rooms prefix: a build of
// its own, so the desktop's image does not carry the media library and the
// page's assets resolve under that prefix.
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';

export default defineConfig({
  plugins: [react(), tailwindcss()],
  base: '/rooms/',
  publicDir: false,
  build: { outDir: 'dist-room', emptyOutDir: true, rollupOptions: { input: 'room.html' } },
});
