import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './index.css';
import { ProcessCountPage } from './dev/ProcessCountPage';

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <ProcessCountPage />
  </StrictMode>,
);
