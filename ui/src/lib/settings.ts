// The deployment's settings, fixed at build time and shared with the native side.
import deployment from '@deployment';

export interface Settings {
  apiKey: string;
  authDomain: string;
  projectId: string;
  storageBucket: string;
  messagingSenderId: string;
  appId: string;
  measurementId: string;
  firestoreOrigin: string;
  authOrigin: string;
  functionsBaseUrl: string;
  dailyRoomPrefix: string;
  webDashboardUrl: string;
  updaterEndpoint: string;
  updaterPubkey: string;
}

export const settings: Settings = deployment;
