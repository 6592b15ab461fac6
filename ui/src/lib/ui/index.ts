// The building blocks every screen draws with, so all screens share one look.
export { Alert, type AlertTone } from './Alert';
export { Badge, type BadgeTone } from './Badge';
export { Button, type ButtonSize, type ButtonVariant } from './Button';
export { Card, CardContent, CardHeader, CardTitle } from './Card';
export { CenteredCardPage } from './CenteredCardPage';
export { classNames } from './class-names';
export { Input } from './Input';
export { Label } from './Label';
export { PasswordInput } from './PasswordInput';
export { Spinner } from './Spinner';
